#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tulvar::receivables {

// The header panel `Panel1` of the settlement screen: the customer and, when the station names a
// salesperson for every receipt, the salesperson and the search by document or protocol; the
// buttons that open the account and the cash drawer. The widgets carry the component names the
// screen's handlers refer to.
class TPainelClienteRecebimento : public QFrame {
    Q_OBJECT
public:
    explicit TPainelClienteRecebimento(QWidget* parent = nullptr);

    QLineEdit* codigo_cliente = nullptr;
    QToolButton* codigo_clienteBotao = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QPushButton* abrir_conta = nullptr;
    QPushButton* abrir_gaveta = nullptr;
    QLineEdit* codigo_vendedor = nullptr;
    QToolButton* codigo_vendedorBotao = nullptr;
    QLineEdit* nome_vendedor = nullptr;
    QComboBox* campo_pesquisa = nullptr; // "NENHUM", "DOCUMENTO", "NUMERO PROTOCOLO"
    QLineEdit* valor_pesquisa = nullptr;
    QToolButton* valor_pesquisaBotao = nullptr;

    // One row (the customer) 65 pixels high; with the salesperson, a first row of the salesperson
    // and the search above the customer's, 121 high.
    void Disposicao(bool selecionarVendedor);
    bool linhaVendedorVisivel() const;

private:
    QWidget* linhaVendedor_ = nullptr;
};

} // namespace tulvar::receivables
