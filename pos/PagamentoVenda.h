#pragma once

#include "platform/core/Decimal.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

// The payment of a sale as the payment dialog works it out: the adjustments that turn the
// items' sub-total into the amount due (discount, surcharge, freight or service charge, the
// advance), the change of the cash page, the store credit, and the checks of the confirmation and
// of the close. Plain rules over values, so that they are tested without the window; the dialog
// only wires its editors to them.
namespace tulvar::pos {

// The payment's editors. A value set by a rule counts as a change of that editor and runs its
// value-changed rule, exactly as a typed one does, so that one edit ripples through the others
// until the values settle, as the dialog's editors do. The screen shows each change through
// `AoMudar`. An empty editor reads as 0.
class TEditoresPagamento {
public:
    enum Campo {
        SubTotal,
        Desconto,
        DescontoPorc,
        Juros,
        JurosPorc,
        Frete,
        Comissao,
        Adiantamento,
        Total,
        Dinheiro,
        ChequeBom,
        ChequePre,
        Cartao,
        Ticket,
        Outros,
        Troco,
        ValeCompra,
        SubtotalDatasus,
        FarmaciaPopular,
        NCampos
    };
    // Where a rule sends the cursor.
    enum class Foco { Desconto, DescontoPorc, Dinheiro, ListaParcelas };

    // The service charge is shown (a restaurant): it enters the total and freight does not.
    bool Restaurante = false;
    // Discounts are given per item (`mostra_desconto_produto` "S"): the total subtracts the items'
    // own discounts instead of the header's.
    bool DescontoPorProduto = false;
    // `total_desconto_permitido`: the largest header discount, in percent, without a manager.
    Decimal DescontoPermitido;
    // The items' own discounts: of every item row, and of the rows with a product code.
    Decimal DescontosItens;
    Decimal DescontosItensProdutos;
    // The sum of the item amounts whose product takes part in a header discount by percentage.
    Decimal ItensComRateio;
    // The cash page is active (else the credit page).
    bool PaginaVista = true;
    // The cash page's "Vale Compra" box is ticked: the store credit counts in full.
    bool UsarValeCompra = false;
    // Which of the pairs is shown: the amount or the percentage.
    bool DescontoVisivel = true;
    bool JurosPorcVisivel = false;
    // An installment plan is chosen on the credit page.
    bool PlanoEscolhido = false;
    // The editor that has the focus, if it is one of these.
    std::optional<Campo> Focado;

    // A manager's authorization for a discount above the limit.
    std::function<bool()> Gerente;
    // The dialog the operator types in asks for it once the discount is complete (its field left,
    // or the sale confirmed), not at every digit: a discount being typed above the limit waits for
    // `ConcluiDesconto`. A discount a rule sets is complete at once.
    bool AutorizaAoConcluir = false;
    // The change of one editor, to show it.
    std::function<void(Campo)> AoMudar;
    // A rule moved the cursor.
    std::function<void(Foco)> AoFocar;
    // The total changed on the credit page: the installments are built again.
    std::function<void()> CalculaParcelas;
    // A cash-page amount changed (after the change was computed): the card and cheque panels
    // follow the amounts.
    std::function<void(Campo)> AoMudarValorVista;

    const Decimal& Valor(Campo c) const { return valores_[size_t(c)]; }
    // The value a column stores: two decimals.
    Decimal ValorGravado(Campo c) const;
    // Shows stored values: no rule runs.
    void Carrega(Campo c, const Decimal& valor);
    // The operator typed into an editor (which then has the focus).
    void Digita(Campo c, const Decimal& valor);
    // The dialog (or a rule) set an editor's value: its rule runs as for a typed one.
    void Define(Campo c, const Decimal& valor);

    // `CalculaDesconto`: the total from the header's columns.
    void CalculaDesconto();
    // The change of the cash page; negative is the amount still missing.
    void CalculaTroco();
    // The change as shown: its absolute value, and whether it reads "Débito" (money missing).
    Decimal TrocoMostrado() const { return Valor(Troco).abs(); }
    bool Debito() const;
    QString RotuloTroco() const;

    // Leaving the percentage field: the discount becomes the percentage of the whole sub-total.
    void SaiDescontoPorc();
    // F9 and F8: both fields of the pair to 0, and the other one shown.
    void AlternaDesconto();
    void AlternaJuros();
    // The customer group's discount percentage at the dialog's show: into whichever discount
    // field is shown, so that its limit and total apply.
    void AplicaDescontoGrupo(const Decimal& percentual);
    // The show's run of the surcharge rule (with neither surcharge field focused).
    void RecalculaJuros();
    // The discount is complete: above the limit and not yet authorised at this amount, the manager
    // is asked. False when refused (the discount went back to 0 and the focus to its field).
    bool ConcluiDesconto();
    // What the manager is asked to authorise: the discount's amount and percentage, and the limit.
    QString PedidoGerente() const;
    // A refusal of the manager since the last edit, taken once: the confirmation stops on it.
    bool ConsomeRecusaGerente();

private:
    void Mudou(Campo c);
    void descontoMudou();
    void descontoPorcMudou();
    void jurosMudou();
    void valorVistaMudou(Campo c);
    // The total with a discount amount, then the advance taken off.
    Decimal TotalCom(const Decimal& desconto) const;
    void DepoisDoTotal();
    void Foca(Foco f);
    bool DescontoAcimaDoLimite() const;
    // The manager asked now: refused, the discount fields go back to 0.
    bool AutorizaDesconto();

    std::array<Decimal, NCampos> valores_{};
    // The discount the manager authorised (the shown field and its value).
    std::optional<std::pair<bool, Decimal>> autorizado_;
    bool recusado_ = false;
    int profundidade_ = 0;
};

// The discount amount of a percentage over the items that take part (`valor_desconto`).
Decimal DescontoItensPermitidos(const Decimal& itensComRateio, const Decimal& percentual);
// x × p / 100 with four decimals, as the dialog carries values computed from percentages.
Decimal Percentual(const Decimal& base, const Decimal& percentual);
// The percentage that `parte` is of `base`; 0 for a base of 0.
Decimal PercentualDe(const Decimal& parte, const Decimal& base);

// A refused check: the message, its box, and the control that takes the focus. No message: the
// operator ended it by answering a question.
enum class TCaixa { Alerta, Aviso };
struct TRecusa {
    QString mensagem;
    TCaixa caixa = TCaixa::Alerta;
    QString foco;
    bool operator==(const TRecusa&) const = default;
};

// The checks of the confirmation that do not depend on the database.
struct TDadosConfirmacao {
    QString codigoCliente;
    QString codigoVendedor;
    QString nomeCliente;
    bool sat = false;
    QString np;
    bool paginaPrazo = false;
    Decimal total;
    // Cash page.
    Decimal cartao;
    Decimal troco;
    bool controlarCartoes = false;
    QString tipoCartao;
    QString bandeira;
    QString tipoCartaoCredito;
    QString descricaoCartao;
    Decimal chequePre;
    QString descricaoChequePre;
    // Credit page: the down payment.
    Decimal eCartao;
    Decimal eTroco;
    QString eRotuloTroco;
};

extern const char* const kSemCliente;
extern const char* const kSemVendedor;
extern const char* const kLimiteSat;
extern const char* const kOfertaSat;
extern const char* const kPrazoConsumidor;
extern const char* const kLimiteCompra;
extern const char* const kEntradaCartaoTroco;
extern const char* const kCartaoTroco;
extern const char* const kSemParcelamentoCheque;
extern const char* const kChequesSemCadastro;
extern const char* const kPrazoProibido;
extern const char* const kVistaDebito;
extern const char* const kSemParcelasCartao;
extern const char* const kEntradaDebito;
extern const char* const kSomaParcelas;
extern const char* const kSemParcelamento;
extern const char* const kSemTipoCartao;
extern const char* const kSemBandeira;
extern const char* const kSemTipoCredito;
extern const char* const kSemParcelamentoCartao;

// The largest total a SAT station may issue.
Decimal LimiteSat();

// What the confirmation asks and reads as it goes: the questions (true: Yes) and the customer's
// credit limit and open receivables.
struct TConsultasConfirmacao {
    std::function<bool(const QString&)> pergunta;
    std::function<Decimal()> limite;
    std::function<Decimal()> aberto;
};
struct TResultadoConfirmacao {
    std::optional<TRecusa> recusa;
    // The operator accepted to issue the card sale through the SAT.
    bool passaParaSat = false;
};
// The checks of the confirmation, in their order, up to the first refusal; a No to the credit
// limit question ends it without a message.
TResultadoConfirmacao ConfereConfirmacao(const TDadosConfirmacao& d, const TConsultasConfirmacao& q);
// The checks of the payment itself, from the credit limit on (a stored sale's payment edit has its
// customer, salesperson and document already): the credit limit and the down payment's card on
// the credit page; on the cash page the card's change and, with card control, its choices and the
// number of cheques.
std::optional<TRecusa> ConferePagamento(const TDadosConfirmacao& d, const TConsultasConfirmacao& q);

// The down payment's change (`CalculaEntrada`): what was paid, the store credit when its box is
// ticked, less the first installment; negative is the amount still missing.
struct TTrocoEntrada {
    Decimal troco;
    bool debito = false;
    QString rotulo() const;
};
TTrocoEntrada CalculaEntrada(const QList<Decimal>& pagos, bool usarValeCompra, const Decimal& valeCompra,
                             const Decimal& primeiraParcela);

// What the close check reads.
struct TDadosFechamento {
    bool deixaFechar = false;
    int pagina = 0; // 0 cash, 1 credit
    Decimal troco;
    Decimal cartao;
    bool cartaoParcelado = false;
    int linhasCartao = 0;
    bool entradaVisivel = false;
    QString eRotuloTroco;
    Decimal eTroco;
    int linhasParcelas = 0;
    Decimal somaParcelas;
    // Installments due on the sale day: only the down payment may be.
    int parcelasHoje = 0;
    Decimal total;
};
// `PermitiFechar`: the refusals in their order; none lets the window close.
QList<TRecusa> PermitiFechar(const TDadosFechamento& d);

} // namespace tulvar::pos
