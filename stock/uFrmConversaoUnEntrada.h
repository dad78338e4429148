#pragma once

#include "catalogue/ConversaoUnProduto.h"
#include "platform/db/Connection.h"
#include "stock/ConversaoUnEntrada.h"
#include "stock/DialogoEntrada.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TEditorValor;
class TModeloConversoes;

// "Selecione a Unidade para qual deseja Converter!": one entry item's quantity and line cost
// turned from the purchase unit into the stock unit by a kept conversion of the product or one
// typed here, which Confirmar may keep for the next entries. The item's values change at once;
// Cancelar puts back those it came with.
class TFrmConversaoUnEntrada : public TDialogoEntrada {
    Q_OBJECT
public:
    TFrmConversaoUnEntrada(QWidget* parent, tulvar::db::Connection& conexao, qint64 produto,
                           const tulvar::estoque::TValoresConversao& item);

    // False only after Cancelar: the item grid then changes nothing.
    bool Confirma = true;
    // The item's values as the dialog leaves them ("Nova Qtd", "Novo Custo" and the total).
    const tulvar::estoque::TValoresConversao& Item() const { return item_; }

    QTableView* GridConversao = nullptr;
    TModeloConversoes* DSConversaoUN = nullptr;
    QLabel* lblUnCompra = nullptr; // the red units of the list's conversion
    QLabel* lblUnVenda = nullptr;
    TEditorValor* CustoAtual = nullptr; // "Custo Atual"
    QLineEdit* QtdAtual = nullptr;      // "Qtd Atual"
    QLineEdit* NovoCusto = nullptr;     // "Novo Custo"
    QLineEdit* NovaQtd = nullptr;       // "Nova Qtd"
    QComboBox* UnCompra = nullptr;      // "Incluir Nova Conversão "
    QComboBox* UnVenda = nullptr;
    TEditorValor* QtdEntrada = nullptr;
    TEditorValor* QtdVenda = nullptr;
    QComboBox* Operacao = nullptr;
    QPushButton* btnIncluirConversao = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void Converte(); // Algorithm 1 with the list's conversion
    void btnIncluirConversaoClick();
    void btnConfirmarClick();
    void btnCancelarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Escape and the window's close button: the values converted stay, nothing is kept.
    void reject() override;

private:
    void montaGrupo(class QVBoxLayout* l);
    void mostraItem();
    // A cost still being typed is converted, as leaving its box would.
    void converteDigitado();
    void mostraUnidades();
    std::optional<TConversaoUn> conversaoAtual() const;

    tulvar::db::Connection& conexao_;
    qint64 produto_;
    tulvar::estoque::TValoresConversao inicial_, item_;
    QString custoConvertido_; // "Custo Atual" as the last conversion read it
};
