#pragma once

#include "frm_listadoMarcasModelos.h"
#include "frm_vehiculosae.h"
#include "radiogroup.h"
#include "windowdriver.h"

#include <QLineEdit>

// In the vehicle editor, picks a model in the make/model list that "Buscar"
// opens: the first model whose name holds the text, or OK on an empty list when
// no model does.
inline void pickModel(TfrmVehiculosAE& editor, const QString& model)
{
    driver::whenShown<TfrmListadoMarcasModelos>([model](TfrmListadoMarcasModelos& list) {
        driver::child<RadioGroup>(list, "rgFiltro")->button(1)->click();
        auto* criterio = driver::child<QLineEdit>(list, "edCriterio");
        driver::type(criterio, model);
        driver::pressEnter(criterio);
        driver::click(list, "btnOK");
    });
    driver::click(editor, "btnMarcaModelo");
}
