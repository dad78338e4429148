#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "receivables/ContasReceber.h"
#include "shell/ParametrosEstacao.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TEditorValor;
namespace tulvar::pos {
class TPaginaCartaoPagamento;
} // namespace tulvar::pos
namespace tulvar::receivables {
class TPaginaChequeRecebimento;
} // namespace tulvar::receivables

// What the payment dialog takes from the settlement screen.
struct TContextoPagamentoRecebimento {
    tulvar::db::Connection* conexao = nullptr;
    int estacao = 1;
    // The station's cash settings (`parametros_caixa`), open.
    const TParametros* parametros = nullptr;
    qint64 cliente = 0;
    // The account's installments with their marks.
    QList<tulvar::receivables::TParcelaReceber> parcelas;
    // A manager's authorization (of a discount above the limit).
    std::function<bool()> gerente;
};

// The card choices the dialog hands to the settlement screen on confirming, and the store-credit
// box; empty letters for no choice.
struct TCartaoRecebimento {
    QString TIPO_CARTAO;
    QString TIPO_CARTAO_CREDITO;
    QString DESCRICAO_CARTAO;
    QString BANDEIRA;
    bool Usar_credito_compra = false;
};

// "Recebimento De Conta": how the customer pays the installments being settled. The operator adds
// interest, gives a discount (beyond the station's limit only with a manager) and splits the total
// over cash, cheques, cards, a meal ticket, another means and the store credit; the dialog shows
// the change or the debit, what the card operator will pay, and lays out the card and post-dated
// cheque installments in the station's work tables. It books nothing: the booking reads its values
// and those tables once it was confirmed. Esc confirms; only "C&ancelar" gives up.
class TFrmRecebimentoConta2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRecebimentoConta2(TContextoPagamentoRecebimento contexto, QWidget* parent = nullptr);
    ~TFrmRecebimentoConta2() override;

    TEditorValor* sub_total = nullptr;
    TEditorValor* juros = nullptr;
    TEditorValor* desconto = nullptr;
    TEditorValor* total = nullptr;
    TEditorValor* dinheiro = nullptr;
    TEditorValor* cheque_bom = nullptr;
    TEditorValor* cheque_pre = nullptr;
    TEditorValor* Valor_adicional = nullptr;
    TEditorValor* cartao = nullptr;
    TEditorValor* ticket = nullptr;
    QLineEdit* descricao_outros = nullptr;
    TEditorValor* outros = nullptr;
    QCheckBox* usar_credito_compra = nullptr;
    TEditorValor* credito_compra = nullptr;
    QLabel* DebitoTroco = nullptr;
    TEditorValor* troco = nullptr;
    QLabel* maquina_cartao = nullptr;
    TEditorValor* Total_Recebe_cartao = nullptr;
    QLabel* lblDataPre = nullptr;
    QLineEdit* DataPre = nullptr; // dd/mm/yyyy, may be empty
    QTabWidget* paginas = nullptr;
    tulvar::pos::TPaginaCartaoPagamento* PagCartao = nullptr;
    tulvar::receivables::TPaginaChequeRecebimento* PagChequePre = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    // Sum of the payments less the total; negative: a debit.
    tulvar::Decimal TmpTroco;
    bool Confirma = false;
    // The temporary post-dated cheque table the caller made.
    QString TabelaTemp;
    // What the settlement screen receives.
    TCartaoRecebimento Tela;
    TParametros parametros_cartao{QStringLiteral("parametros_cartao")};

    // The values as they stand, for the booking.
    tulvar::Decimal Valor(const TEditorValor* e) const;
    // "Outros" when left empty.
    QString DescricaoOutros() const;
    // The two station work tables, by their SQL names.
    QString TabelaCartoes() const;
    QString TabelaCheques() const;

    void FormShow();
    void jurosPropertiesEditValueChanged();
    void tipo_cartaoPropertiesEditValueChanged();
    void bandeira_cartaoPropertiesEditValueChanged();
    void tipo_cartao_creditoPropertiesEditValueChanged();
    void antecipacaoPropertiesEditValueChanged();
    void ListaParcelasCartaoPropertiesChange();
    void ListaParcelasChequePropertiesChange();
    void cxGridDBColumn4PropertiesEditValueChanged(qint64 pk, const tulvar::Decimal& novo);
    void VencimentoChequeAlterado(qint64 pk, const QDate& vencimento);
    void cxGridDBTableView2Column1PropertiesButtonClick(qint64 pk);
    void usar_vale_compraPropertiesEditValueChanged();
    void DataPrePropertiesEditValueChanged();
    void confirmarClick();
    void cancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void Monta();
    void Liga();
    bool Controla() const;
    bool Sim(const char* coluna) const;
    tulvar::Decimal Parametro(const char* coluna) const;
    void MostraValor(TEditorValor* e, const tulvar::Decimal& v);
    void AcompanhaCartao();
    void AcompanhaCheque();
    void LimpaCartao();
    void RecarregaCartoes();
    void RecarregaCheques();
    void CalculoBandeira();
    // True when the confirmation closed the dialog or must stop; false to run it again.
    bool Confirmacao();
    void AbreTitular(qint64 pk);

    TContextoPagamentoRecebimento contexto_;
    tulvar::db::Connection& conexao_;
    bool mostrado_ = false;
    // The amounts the card figures and the cheque installments were last worked out for.
    tulvar::Decimal cartaoCalculado_;
    tulvar::Decimal chequeCalculado_;
};
