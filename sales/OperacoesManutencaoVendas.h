#pragma once

// The operations of other subsystems that the sales list hosts: the payment step, the fiscal
// document made from an order, the reprint and its preview. Each subsystem installs its own
// when it lands; until then the list keeps the action's button or menu item disabled.

#include <QByteArray>
#include <QString>

#include <functional>

class TFrmManutencaoVendas;

struct TOperacoesManutencaoVendas {
    // The payment step on the focused sale (button "[Alt + P] - Pagto").
    std::function<void(TFrmManutencaoVendas&)> Pagamento;
    // "Gerar Venda Fiscal": turns the focused order into a CF-e or NFC-e.
    std::function<void(TFrmManutencaoVendas&)> GerarVendaFiscal;
    // "[Ctrl + I] - Imprimir" and "Mostrar Preview": the focused sale reprinted or previewed.
    std::function<void(TFrmManutencaoVendas&)> Imprimir;
    std::function<void(TFrmManutencaoVendas&)> MostrarPreview;
    // "[Ctrl + L] - Lançar" and "[Ctrl + E] - Estornar" on the focused sale.
    std::function<void(TFrmManutencaoVendas&)> Lancar;
    std::function<void(TFrmManutencaoVendas&)> Estornar;
};

// The installed operations (all empty until their subsystems install them).
TOperacoesManutencaoVendas& OperacoesManutencaoVendas();
