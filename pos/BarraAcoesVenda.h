#pragma once

#include <QFrame>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tulvar::pos {

// The action bar of the sale screen: the group "Ações" with its buttons in their order, and the
// "Sub Total" and "Sub-Total DataSus" boxes.
class TBarraAcoesVenda : public QFrame {
    Q_OBJECT
public:
    explicit TBarraAcoesVenda(QWidget* parent = nullptr);

    QGroupBox* Acoes = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* PuxarCondicional = nullptr; // "[F4] - P. CO"
    QPushButton* PuxarOrcamento = nullptr;   // "[F5] - P. OR"
    QPushButton* puxaros = nullptr;          // "[F7] - P. OS"
    QPushButton* Pagtos = nullptr;           // "[Alt + P] - Pagto"
    QPushButton* solicitafp = nullptr;       // "[F4] - Solicitação Farmácia Popular"
    QGroupBox* caixaSubTotal = nullptr;
    QLabel* sub_total = nullptr;
    QGroupBox* caixaSubTotalDataSus = nullptr;
    QLabel* subtotal_datasus = nullptr;

    // The buttons of the group in their shown order, visible ones only.
    QList<QPushButton*> OrdemVisivel() const;
    // Lays the group out: the pharmacy's request after Excluir and payment after it; payment in
    // the place of the consignment pull when the pulls are not shown.
    void Dispoe(bool farmacia, bool pagtoNoLugarCO);

private:
    QHBoxLayout* botoes_ = nullptr;
};

} // namespace tulvar::pos
