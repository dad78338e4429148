#pragma once

// The credit-bureau query as the customer register and the sale screen start it: the person
// choice, the document, the name and the birth date go to the query window, whose Consultar is
// pressed at once. The receivables subsystem installs the opener with its window; until then
// none is installed and the callers keep their "SPC" buttons disabled.

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

struct PedidoConsultaSPC {
    int pessoa = 0; // item of the window's person choice: 0 person, 1 company
    QString Docto;  // CPF or CNPJ with its literals
    QString Nome;
    QDate Nascimento; // null: the box is cleared
};

using AbridorConsultaSPC = std::function<void(const PedidoConsultaSPC&, QWidget* pai)>;
AbridorConsultaSPC& AbreConsultaSPC();
