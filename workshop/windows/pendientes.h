#pragma once

#include <QWidget>

// Stand-ins for the customer editor and the customer's vehicle picker, which are
// being built apart; they open nothing and choose nothing.
struct TfrmClientesAE {
    static int Nuevo(QWidget*) { return -1; }
};
struct TfrmVehiculosCliente {
    static int Elegir(QWidget*, int) { return -1; }
};
