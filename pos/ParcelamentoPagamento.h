#pragma once

#include "platform/db/Connection.h"
#include "pos/PagamentoVenda.h"
#include "pos/TabelasVenda.h"

#include <QModelIndex>
#include <QObject>

#include <functional>
#include <optional>

class QButtonGroup;
class TFrmInclusaoVendas;
class TFrmInclusaoVendas2;

namespace tulvar::pos {

class TListaTrabalho;
class TPaginaCartaoPagamento;

// The boleto settings window: shown modally over the boleto work table, it writes the one row
// the booking makes the installments' boletos from. None installed: the box "Gerar Boleto?"
// stays disabled.
using TConfiguraBoleto = std::function<void(db::Connection&, const QString& tabelaBoletos)>;
void InstalaConfiguracaoBoleto(TConfiguraBoleto configura);
bool ConfiguracaoBoletoInstalada();

// Paying over time in the payment dialog: the installments of the credit page and its down
// payment, the card choices, net amounts and card installments of both pages, and the cheque
// plan of the cash page. It wires the dialog's parts to the rules of ParcelasVenda, CartaoVenda
// and ChequesVenda and keeps the work rows they lay out.
class TParcelamentoPagamento : public QObject {
    Q_OBJECT
public:
    TParcelamentoPagamento(TFrmInclusaoVendas& venda, TFrmInclusaoVendas2& dialogo);

    // The installments from the plan chosen in `ListaParcelas`.
    void CalculaParcelas();
    // ">>": the editor's due date and value into the current installment.
    void recalcular_parcelasClick();
    void GridTmpVendas3DBTableView1CellClick();
    // A down-payment amount changed: its card and cheque panels follow.
    void ValorEntradaMudou();
    // The box "Gerar Boleto?" into the header; ticking it opens the settings.
    void boletoPropertiesEditValueChanged(bool marcado);
    void configura_boletoClick();

    // The cash page's net card amount for debit or credit at sight.
    void bandeira_cartaoPropertiesEditValueChanged();
    void ListaParcelasCartaoPropertiesChange();
    void ListaParcelasCartao2PropertiesChange();
    void ListaParcelasChequePropertiesChange();
    // The value typed into a cheque's cell: the difference goes over the other cheques.
    void AlteraValorCheque(qint64 pk, const Decimal& valor);
    // The registration of the cheque current in the list.
    void CadastraCheque(TListaTrabalho* lista);
    // A cash-page amount changed: the card installments follow while a count is chosen.
    void ValorVistaMudou();

    // The down payment's card at the confirmation: its checks, then its choices into the header.
    std::optional<TRecusa> ConfereCartaoEntrada();

private:
    db::Connection& Conexao() const;
    const TTabelasVenda& Tabelas() const;
    void Grava(const char* coluna, const QVariant& valor);
    void RecarregaParcelas();
    void RecarregaLista(TabelaVenda tabela);
    QDate Emissao() const;
    std::optional<qint64> ParcelaAtual() const;
    void LigaCartao(TPaginaCartaoPagamento* p, bool entrada);
    void tipo_cartaoMudou(TPaginaCartaoPagamento* p, bool entrada, int id);
    void tipo_cartao_creditoMudou(TPaginaCartaoPagamento* p, bool entrada, int id);
    void antecipacaoPropertiesEditValueChanged(bool marcado);
    void EditaValorCheque(const QModelIndex& celula);

    TFrmInclusaoVendas& venda_;
    TFrmInclusaoVendas2& dialogo_;
};

} // namespace tulvar::pos
