/*
 * Works out the payment of a sale over plain values: amounts ripple through a table of editors
 * until they settle, and free functions check the outcome. A typed amount passes from Digita to
 * Define, which stores it, reports it and hands it to the rule Mudou picks; the rules set other
 * fields through Define again, ending in the total and then the change or the installments. Focado
 * and DescontoVisivel decide which field of a pair drives the other, so they must be right before
 * an edit. The checks read separate data structures and return refusals for the caller to show.
 */
#include "pos/PagamentoVenda.h"

#include "catalogue/PrecosProduto.h"
#include "platform/core/Format.h"
#include "pos/ParcelasVenda.h"

namespace tulvar::pos {

namespace {
const Decimal kCem = Decimal::fromInt(100);
const Decimal kZero = Decimal(0, 2);
using precos::RT;
} // namespace

const char* const kSemCliente = "CLiente não informado! Favor informe o cliente";
const char* const kSemVendedor = "Vendedor não informado! Favor informe o vendedor";
const char* const kLimiteSat =
    "Venda No SAT não pode ultrapassar R$10.000,00, nesse caso você deverá emitir uma NFe";
const char* const kOfertaSat =
    "Você está efetuando uma Venda no Cartão como não Fiscal,\r é aconselhado que todas "
    "as vendas no cartão sejam feitas através do SAT, Deseja que o sistema altere a "
    "venda para o SAT?";
const char* const kPrazoConsumidor =
    "Impossível efetuar venda a prazo para cliente CONSUMIDOR, operação cancelada!";
const char* const kLimiteCompra =
    "O Cliente Ultrapassou Seu Limite De Compra !\r\nDeseja Continuar Mesmo Assim ?";
const char* const kEntradaCartaoTroco = "Entrada no cartão não pode conter troco!";
const char* const kCartaoTroco = "Pagamento no cartão não pode conter troco!";
const char* const kSemParcelamentoCheque = "Selecione o Parcelamento do cheque!";
const char* const kChequesSemCadastro = "Algum(s) cheque(s) não foram cadastrados, Verifique!";
const char* const kPrazoProibido = "Proibida Venda a Prazo para este Cliente!";
const char* const kVistaDebito = "Venda A Vista Não Pode Deixar Débito !";
const char* const kSemParcelasCartao = "Selecione a Quantidade de Parcelas";
const char* const kEntradaDebito = "Entrada não pode deixar débito !";
const char* const kSomaParcelas = "A Soma Do Parcelamento Não Confere Com O Total Da Venda !";
const char* const kSemParcelamento = "Parcelamento Não Informado !";
const char* const kSemTipoCartao = "Selecione o tipo do cartão!";
const char* const kSemBandeira = "Selecione a Bandeira do cartão!";
const char* const kSemTipoCredito = "Selecione o Tipo de crédito do cartão!";
const char* const kSemParcelamentoCartao = "Selecione o Parcelamento do cartão crédito!";

// Rounds half to even at four decimals: 5% of 33.33 gives 1.6665. Going down to cents is left to
// RT, where a value is compared or stored.
Decimal Percentual(const Decimal& base, const Decimal& percentual) {
    return (base * percentual).divided(kCem, 4, Rounding::HalfEven);
}

// Undoes Percentual only as far as four decimals allow: 100 of 300 is 33.3333, and that percentage
// of 300 comes back as 99.9999.
Decimal PercentualDe(const Decimal& parte, const Decimal& base) {
    if (base.isZero())
        return Decimal(0, 4);
    return (parte * kCem).divided(base, 4, Rounding::HalfEven);
}

Decimal DescontoItensPermitidos(const Decimal& itensComRateio, const Decimal& percentual) {
    return Percentual(itensComRateio, percentual);
}

// The constructor takes the unscaled number and its decimals, so 1000000 with 2 is 10000.00.
Decimal LimiteSat() {
    return Decimal(1000000, 2);
}

Decimal TEditoresPagamento::ValorGravado(Campo c) const {
    return RT(Valor(c));
}

// Writes past Define, so AoMudar runs even for an equal value, and derived fields such as Total
// keep what they had until they are loaded or calculated too.
void TEditoresPagamento::Carrega(Campo c, const Decimal& valor) {
    valores_[size_t(c)] = valor;
    if (AoMudar)
        AoMudar(c);
}

void TEditoresPagamento::Digita(Campo c, const Decimal& valor) {
    // Set before Define, because the rules read Focado to learn which field of a pair was typed
    // and whether the discount is still being entered.
    Focado = c;
    recusado_ = false;
    Define(c, valor);
}

void TEditoresPagamento::Define(Campo c, const Decimal& valor) {
    // This is what lets the ripple settle: a rule that writes back the same result starts no
    // further rule.
    if (valor == Valor(c))
        return;
    // Stored before the rule runs, since the rule reads the new amount back through Valor.
    valores_[size_t(c)] = valor;
    if (AoMudar)
        AoMudar(c);
    // A chain that kept going round would be a fault of the rules: it is cut, not left to hang.
    if (profundidade_ > 32)
        return;
    // Counts the rules in progress and takes its own level off on every way out, exceptions
    // included.
    struct Nivel {
        int& n;
        explicit Nivel(int& p) : n(++p) {}
        ~Nivel() { --n; }
    } nivel(profundidade_);
    Mudou(c);
}

void TEditoresPagamento::Mudou(Campo c) {
    switch (c) {
    case Dinheiro:
    case ChequeBom:
    case ChequePre:
    case Cartao:
    case Ticket:
    case Outros:
    case FarmaciaPopular:
        valorVistaMudou(c);
        break;
    // Only the shown field of the pair has an active rule. The hidden one is written as its
    // result, so the two do not set each other off.
    case Desconto:
        if (DescontoVisivel)
            descontoMudou();
        break;
    case DescontoPorc:
        if (!DescontoVisivel)
            descontoPorcMudou();
        break;
    case Juros:
    case JurosPorc:
    case Frete:
    case Comissao:
    case Adiantamento:
        jurosMudou();
        break;
    // These fields are stored and shown but start no rule. A new ValeCompra, for instance, reaches
    // the change only at the next CalculaTroco.
    default:
        break;
    }
}

Decimal TEditoresPagamento::TotalCom(const Decimal& desconto) const {
    // Comissao is a percentage, the other terms are amounts. In a restaurant, 100 with Comissao
    // 10, Juros 5, a discount of 3 and an advance of 20 gives 100 + 10 + 5 - 3 - 20 = 92.
    const Decimal& sub = Valor(SubTotal);
    const Decimal base = Restaurante ? sub + Percentual(sub, Valor(Comissao)) + Valor(Juros)
                                     : sub + Valor(Juros) + Valor(Frete);
    return base - desconto - Valor(Adiantamento);
}

void TEditoresPagamento::CalculaDesconto() {
    // Total has no rule of its own, so this call leaves the change and the installments as they
    // were.
    Define(Total, TotalCom(DescontoPorProduto ? DescontosItens : Valor(Desconto)));
}

void TEditoresPagamento::CalculaTroco() {
    // Against a total of 92, 50 in cash and 30 on the card give -12, while 100 in cash gives 8.
    Decimal pago =
        Valor(Dinheiro) + Valor(ChequeBom) + Valor(ChequePre) + Valor(Cartao) + Valor(Ticket) + Valor(Outros);
    if (UsarValeCompra)
        pago += Valor(ValeCompra);
    Define(Troco, pago - Valor(Total));
}

bool TEditoresPagamento::Debito() const {
    // RT comes first so that the remains of four-decimal percentages are judged as the amount
    // would be stored.
    return RT(Valor(Troco)) < kZero;
}

QString TEditoresPagamento::RotuloTroco() const {
    return Debito() ? QStringLiteral("Débito") : QStringLiteral("Troco");
}

void TEditoresPagamento::Foca(Foco f) {
    if (AoFocar)
        AoFocar(f);
}

void TEditoresPagamento::DepoisDoTotal() {
    // The cash page needs new change for a new total. The credit page has nothing to rebuild until
    // a plan is chosen.
    if (PaginaVista)
        CalculaTroco();
    else if (PlanoEscolhido && CalculaParcelas)
        CalculaParcelas();
}

void TEditoresPagamento::descontoMudou() {
    const Decimal d = Valor(Desconto);
    Define(DescontoPorc, PercentualDe(d, Valor(SubTotal)));
    if (DescontoAcimaDoLimite()) {
        // A discount still being typed goes into the total even above the limit; only the question
        // to the manager is put off.
        const bool digitando = AutorizaAoConcluir && Focado == Desconto;
        // A refusal has already set the discount to 0 and rebuilt the total through a nested run
        // of this rule. Going on with the old d would put the refused discount back.
        if (!digitando && !AutorizaDesconto())
            return;
    }
    // The total goes first: setting FarmaciaPopular can run the cash rule, which computes the
    // change from Total.
    Define(Total, TotalCom(d));
    Define(FarmaciaPopular, Valor(SubtotalDatasus));
    DepoisDoTotal();
}

void TEditoresPagamento::descontoPorcMudou() {
    const Decimal p = Valor(DescontoPorc);
    // A cleared percentage clears the amount too: an amount left behind would be booked as a
    // discount the total no longer gives.
    Define(Desconto, p > kZero ? DescontoItensPermitidos(ItensComRateio, p) : kZero);
    if (DescontoAcimaDoLimite()) {
        const bool digitando = AutorizaAoConcluir && Focado == DescontoPorc;
        if (!digitando && !AutorizaDesconto())
            return;
    }
    Define(Total, TotalCom(Percentual(Valor(SubTotal), p)));
    Define(FarmaciaPopular, Valor(SubtotalDatasus));
    DepoisDoTotal();
}

bool TEditoresPagamento::DescontoAcimaDoLimite() const {
    if (DescontoPorProduto)
        return false;
    // The percentages are compared directly, without the items' own discounts: a limit of 10 lets
    // 10 pass and stops 10.01.
    if (!DescontoVisivel)
        return DescontoPermitido < Valor(DescontoPorc);
    const Decimal d = Valor(Desconto);
    // The items' discounts are added back to the base and also count against the limit. With a
    // sub-total of 190, 10 already given on items and 10% allowed, the limit is 20, so a header
    // discount of 10 passes and 10.01 does not.
    const Decimal limite =
        Percentual(Valor(SubTotal) + DescontosItensProdutos + Valor(Juros), DescontoPermitido);
    // Without a header discount the items' own discounts never call for the manager, however large
    // they are.
    return limite < d + DescontosItensProdutos && d > kZero;
}

bool TEditoresPagamento::AutorizaDesconto() {
    const bool porc = !DescontoVisivel;
    const std::pair<bool, Decimal> pedido{porc, Valor(porc ? DescontoPorc : Desconto)};
    // The authorization holds for one field and one value; changing either asks again.
    if (autorizado_ == pedido)
        return true;
    // With no Gerente installed the answer counts as a refusal.
    if (!(Gerente && Gerente())) {
        recusado_ = true;
        // The earlier authorization goes too: if 15 was granted and 16 is then refused, going back
        // to 15 asks again.
        autorizado_.reset();
        Define(Desconto, kZero);
        // With the percentage shown, clearing Desconto runs no rule. It is this change that
        // rebuilds the total.
        if (porc)
            Define(DescontoPorc, kZero);
        Foca(porc ? Foco::DescontoPorc : Foco::Desconto);
        return false;
    }
    autorizado_ = pedido;
    Foca(PaginaVista ? Foco::Dinheiro : Foco::ListaParcelas);
    return true;
}

bool TEditoresPagamento::ConcluiDesconto() {
    // Only the last conclusion's refusal stops a confirmation.
    recusado_ = false;
    return !DescontoAcimaDoLimite() || AutorizaDesconto();
}

bool TEditoresPagamento::ConsomeRecusaGerente() {
    return std::exchange(recusado_, false);
}

QString TEditoresPagamento::PedidoGerente() const {
    const Decimal& sub = Valor(SubTotal);
    const bool porc = !DescontoVisivel;
    const Decimal valor = porc ? Percentual(sub, Valor(DescontoPorc)) : Valor(Desconto);
    const Decimal percentual = porc ? Valor(DescontoPorc) : PercentualDe(Valor(Desconto), sub);
    // The percent signs right after %2 and %3 are literal text, not part of the placeholders.
    return QStringLiteral("Desconto de R$ %1 (%2%) acima do permitido (%3%).")
        .arg(formatDecimal(valor, 2, Rounding::HalfEven), formatDecimal(percentual, 2, Rounding::HalfEven),
             formatDecimal(DescontoPermitido, 2, Rounding::HalfEven));
}

void TEditoresPagamento::SaiDescontoPorc() {
    const Decimal p = Valor(DescontoPorc);
    // With 10% of a sub-total of 100, of which 80 takes part in the discount, the amount goes from
    // 8.0000 to 10.0000, the figure descontoPorcMudou took off the total. A percentage of 0 leaves
    // the amount alone.
    if (p > kZero)
        Define(Desconto, Percentual(Valor(SubTotal), p));
}

void TEditoresPagamento::jurosMudou() {
    const Decimal& sub = Valor(SubTotal);
    // The focused field drives the other: with a sub-total of 200, a typed 2.5% sets Juros to
    // 5.0000, and a typed 5 sets JurosPorc to 2.5000.
    if (Focado == JurosPorc && Valor(JurosPorc) > kZero)
        Define(Juros, Percentual(sub, Valor(JurosPorc)));
    else if (Focado == Juros && Valor(Juros) > kZero)
        Define(JurosPorc, PercentualDe(Valor(Juros), sub));
    else {
        // Taken whenever no focused surcharge field holds a positive amount, so a change of
        // freight, service charge or advance made from its own field clears the pair as well.
        Define(JurosPorc, kZero);
        Define(Juros, kZero);
    }
    // With discounts per item the header discount is not in force: the items' own are.
    Define(Total, TotalCom(DescontoPorProduto ? DescontosItens : Valor(Desconto)));
    DepoisDoTotal();
}

void TEditoresPagamento::valorVistaMudou(Campo c) {
    CalculaTroco();
    if (AoMudarValorVista)
        AoMudarValorVista(c);
}

void TEditoresPagamento::AlternaDesconto() {
    // Cleared before the switch, while the shown field still has the active rule, so that the
    // total drops the discount.
    Define(Desconto, kZero);
    Define(DescontoPorc, kZero);
    DescontoVisivel = !DescontoVisivel;
}

void TEditoresPagamento::AlternaJuros() {
    Define(Juros, kZero);
    // While the percentage has the focus and is positive, clearing Juros alone fills it again from
    // the percentage. This second step brings both to 0.
    Define(JurosPorc, kZero);
    JurosPorcVisivel = !JurosPorcVisivel;
}

void TEditoresPagamento::AplicaDescontoGrupo(const Decimal& percentual) {
    // Discounts given per item leave the header discount disabled: the group's would replace the
    // items' own in the total.
    if (DescontoPorProduto || percentual <= kZero)
        return;
    if (DescontoVisivel)
        Define(Desconto, Percentual(Valor(SubTotal), percentual));
    else
        Define(DescontoPorc, percentual);
}

void TEditoresPagamento::RecalculaJuros() {
    const std::optional<Campo> focado = Focado;
    // Without a focus jurosMudou takes its last branch, so both surcharge fields end at 0 before
    // the total is set. The call is direct because Define would skip the rule for an unchanged
    // value.
    Focado.reset();
    jurosMudou();
    Focado = focado;
}

TResultadoConfirmacao ConfereConfirmacao(const TDadosConfirmacao& d, const TConsultasConfirmacao& q) {
    TResultadoConfirmacao r;
    auto recusa = [&](const char* mensagem, const char* foco) {
        r.recusa = TRecusa{QString::fromUtf8(mensagem), TCaixa::Alerta, QLatin1String(foco)};
        return r;
    };
    if (d.codigoCliente.trimmed().isEmpty())
        return recusa(kSemCliente, "");
    if (d.codigoVendedor.trimmed().isEmpty())
        return recusa(kSemVendedor, "");
    if (d.sat) {
        // A total of exactly 10000.00 still passes.
        if (RT(d.total) > LimiteSat())
            return recusa(kLimiteSat, "");
        // The limit was checked just above whatever np holds, so a sale moved to the SAT here is
        // already within it. A Yes only sets the flag; the caller makes the switch.
        if (RT(d.cartao) > kZero && d.np == u"P" && q.pergunta(QString::fromUtf8(kOfertaSat)))
            r.passaParaSat = true;
    }
    if (d.paginaPrazo && d.nomeCliente == u"CONSUMIDOR")
        return recusa(kPrazoConsumidor, "");
    // A refusal here does not take back passaParaSat: the result can carry both.
    r.recusa = ConferePagamento(d, q);
    return r;
}

std::optional<TRecusa> ConferePagamento(const TDadosConfirmacao& d, const TConsultasConfirmacao& q) {
    auto recusa = [&](const char* mensagem, const char* foco) {
        return std::optional<TRecusa>(
            TRecusa{QString::fromUtf8(mensagem), TCaixa::Alerta, QLatin1String(foco)});
    };
    if (d.paginaPrazo) {
        const Decimal limite = RT(q.limite());
        // A limit of 0 means no limit, and the open receivables are then not read. With a limit of
        // 500 and 450 open, a total of 50 passes silently and 60 brings the question.
        if (limite > kZero && RT(d.total + q.aberto()) > limite &&
            !q.pergunta(QString::fromUtf8(kLimiteCompra)))
            return TRecusa{};
        // CalculaEntrada returns the change without its sign, so the label has to tell money to
        // give back from money missing.
        if (RT(d.eCartao) > kZero && RT(d.eTroco) > kZero && d.eRotuloTroco == u"Troco")
            return recusa(kEntradaCartaoTroco, "ECartao");
    } else {
        if (RT(d.cartao) > kZero && RT(d.troco) > kZero)
            return recusa(kCartaoTroco, "cartao");
        if (d.controlarCartoes) {
            if (d.cartao > kZero) {
                if (d.tipoCartao.trimmed().isEmpty())
                    return recusa(kSemTipoCartao, "tipo_cartao");
                if (d.bandeira.trimmed().isEmpty())
                    return recusa(kSemBandeira, "bandeira_cartao");
                // Each choice opens the next: type C needs a credit type, and credit type P needs
                // a plan as well. Other types stop at the brand.
                if (d.tipoCartao == u"C") {
                    if (d.tipoCartaoCredito.trimmed().isEmpty())
                        return recusa(kSemTipoCredito, "tipo_cartao_credito");
                    if (d.tipoCartaoCredito == u"P" && d.descricaoCartao.trimmed().isEmpty())
                        return recusa(kSemParcelamentoCartao, "ListaParcelasCartao");
                }
            }
            // A description of "0" counts as no plan chosen, just like an empty one.
            const QString cheques = d.descricaoChequePre.trimmed();
            if (d.chequePre > kZero && (cheques.isEmpty() || cheques == u"0"))
                return recusa(kSemParcelamentoCheque, "ListaParcelasCheque");
        }
    }
    return std::nullopt;
}

// The checks compare these exact words with eRotuloTroco, so a new wording has to be changed there
// too.
QString TTrocoEntrada::rotulo() const {
    return debito ? QStringLiteral("Débito") : QStringLiteral("Troco");
}

TTrocoEntrada CalculaEntrada(const QList<Decimal>& pagos, bool usarValeCompra, const Decimal& valeCompra,
                             const Decimal& primeiraParcela) {
    // Paying 30 and 20 against a first installment of 60 gives -10, returned as 10 with debito
    // set.
    Decimal x;
    for (const Decimal& v : pagos)
        x += v;
    if (usarValeCompra)
        x += valeCompra;
    x -= primeiraParcela;
    return {x.abs(), RT(x) < kZero};
}

QList<TRecusa> PermitiFechar(const TDadosFechamento& d) {
    // Unlike the confirmation, this gathers the refusals that apply instead of stopping at the
    // first.
    QList<TRecusa> r;
    if (d.deixaFechar)
        return r;
    auto aviso = [&](const char* mensagem, const char* foco) {
        r << TRecusa{QString::fromUtf8(mensagem), TCaixa::Aviso, QLatin1String(foco)};
    };
    if (d.pagina == 0) {
        if (RT(d.troco) < kZero)
            aviso(kVistaDebito, "dinheiro");
        if (d.cartao > kZero && d.cartaoParcelado && d.linhasCartao == 0)
            aviso(kSemParcelasCartao, "ListaParcelasCartao");
    } else if (d.pagina == 1) {
        if (d.entradaVisivel && d.eRotuloTroco.trimmed() == u"Débito" && d.eTroco > kZero)
            aviso(kEntradaDebito, "EDinheiro");
        if (d.linhasParcelas > 0) {
            // Both sides go through RT: three installments of 33.33 make 99.99 and are refused
            // against 100.00.
            if (RT(d.somaParcelas) != RT(d.total))
                aviso(kSomaParcelas, "ListaParcelas");
            if (d.parcelasHoje > 1)
                aviso(kParcelasHoje, "ListaParcelas");
        } else {
            aviso(kSemParcelamento, "ListaParcelas");
        }
    }
    return r;
}

} // namespace tulvar::pos
