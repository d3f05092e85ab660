#pragma once

#include "dmprecios.h"
#include "form.h"

#include <memory>
#include <optional>

namespace Ui {
class TfrmListasPreciosABM;
}

// The price lists: add, rename, delete and move up or down. Every change is
// stored by the button that makes it; OK writes the lists once more.
class TfrmListasPreciosABM : public Form {
    Q_OBJECT
public:
    explicit TfrmListasPreciosABM(QWidget* parent = nullptr);
    ~TfrmListasPreciosABM() override;

    // Opens the window; true when it was closed with OK.
    static bool Editar(QWidget* parent);

    // Asks for a list's name, starting from inicial (Cancel answers inicial);
    // the answer without blanks around it. A blank answer is refused with a
    // message and gives no name.
    std::optional<QString> PedirNombre(const QString& inicial);

private:
    void FormShow() override;
    void btnNuevaClick();
    void btnModificarClick();
    void btnEliminarClick();
    void btnSubirClick();
    void btnBajarClick();
    void btnOKClick();

    TDM_Precios DMP;
    DataSource* ds_lista;
    std::unique_ptr<Ui::TfrmListasPreciosABM> ui;
};
