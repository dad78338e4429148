/*
 * Builds, stores and prints the drawer's two kinds of manual movement with one set of functions.
 * The kind's description travels as a parameter and picks the operation, the classification table,
 * the texts and the fiscal call. An entry starts from the station, shift, date and session number,
 * is filled in by its caller, and then goes separately to the database, the fiscal printer or the
 * voucher. None of these steps calls another, so their order and the handling of a failed one
 * belong to the caller.
 */
#include "cash/SangriaSuprimento.h"

#include "platform/db/Connection.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "shell/funcoes_texto.h"

using tulvar::Decimal;
using tulvar::db::Connection;

namespace {

// The fiscal supply call takes a means of payment next to the amount; the withdrawal call takes
// the amount alone.
const QString kDinheiro = QStringLiteral("Dinheiro");

// The voucher's label of each means, in the screens' order.
const char* const kRotulosMeios[6] = {
    "Dinheiro...: ", "Cheque Bom.: ", "Cheque Pre.: ", "Cartao.....: ", "Ticket.....: ", "Outros.....: "};

} // namespace

// The description is built on the first call and lives until the program ends, so callers may keep
// the reference. Its values are matched to the struct's fields by position: a field inserted or
// moved in the struct must move here and in the supply's twin too, and two swapped strings would
// still compile.
const TTipoMovimentoManual& TipoSangria() {
    static const TTipoMovimentoManual t{OperacaoCaixa::Retirada,
                                        QStringLiteral("Sangria De Caixa"),
                                        QStringLiteral("despesas"),
                                        QStringLiteral("Pesquisa De Despesas"),
                                        QStringLiteral("Despesa"),
                                        false,
                                        QStringLiteral("SANGRIA DE CAIXA"),
                                        QStringLiteral("Despesa: "),
                                        QStringLiteral("Sangria efetuada com sucesso!")};
    return t;
}

const TTipoMovimentoManual& TipoSuprimento() {
    static const TTipoMovimentoManual t{OperacaoCaixa::Suprimento,
                                        QStringLiteral("Suprimento De Caixa"),
                                        QStringLiteral("receitas"),
                                        QStringLiteral("Pesquisa De Receitas"),
                                        QStringLiteral("Receita"),
                                        true,
                                        QStringLiteral("SUPRIMENTO DE CAIXA"),
                                        QStringLiteral("Receita: "),
                                        QStringLiteral("Caixa Suprido !")};
    return t;
}

// Means, history, classification and user stay blank here. The user must be filled in before the
// entry is stored, because the movement is signed with it.
TMovimentoManual NovoMovimentoManual(Connection& conexao, int estacao, int turno, bool reabriu,
                                     const QDate& hoje) {
    TMovimentoManual m;
    m.estacao = estacao;
    m.turno = turno;
    m.numero = NumeroCaixaAtual(conexao, estacao, reabriu, hoje);
    m.data = hoje;
    return m;
}

// The entry is copied as it stands, without checking the session number or the amounts, so the
// caller settles both first.
qint64 GravaMovimentoManual(Connection& conexao, const TTipoMovimentoManual& tipo, const TMovimentoManual& m,
                            const QTime& hora) {
    TCaimov1 c;
    c.numero = m.numero;
    c.estacao = m.estacao;
    c.turno = m.turno;
    c.data = m.data;
    c.hora = hora;
    c.operacao = tipo.operacao;
    c.dinheiro = m.meios[TMeioCaixa::Dinheiro];
    c.cheque_bom = m.meios[TMeioCaixa::ChequeBom];
    c.cheque_pre = m.meios[TMeioCaixa::ChequePre];
    c.cartao = m.meios[TMeioCaixa::Cartao];
    c.ticket = m.meios[TMeioCaixa::Ticket];
    c.outros = m.meios[TMeioCaixa::Outros];
    // The total is computed from the means and never taken from the screen: 50.00 in cash and
    // 20.00 in tickets store 70.00.
    c.total = m.meios.total();
    if (!m.historico.isEmpty())
        c.historico = m.historico;
    AssinaMovimento(c, m.usuario);
    const bool despesa = tipo.operacao == OperacaoCaixa::Retirada;
    // The code decides whether a classification is stored at all; a name without a code is
    // dropped. A withdrawal fills the expense pair, a supply the revenue pair, and the other pair
    // is left alone.
    if (m.codigo) {
        (despesa ? c.codigo_despesa : c.codigo_receita) = *m.codigo;
        (despesa ? c.nome_despesa : c.nome_receita) = m.nome;
    }
    return InsereCaimov1(conexao, c);
}

std::optional<QString> NomeClassificacao(Connection& conexao, const TTipoMovimentoManual& tipo,
                                         qint64 codigo) {
    // A table name cannot be a bound parameter, so it is written into the text through the
    // identifier helper, while the code is bound.
    const auto r = conexao.exec(QStringLiteral("SELECT nome FROM %1 WHERE codigo = :pCodigo")
                                    .arg(tulvar::db::identifier(tipo.tabela)),
                                {{QStringLiteral("pCodigo"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, 0);
}

TImpressaoMovimentoManual LeImpressaoMovimentoManual(Connection& conexao, int estacao) {
    TImpressaoMovimentoManual i;
    i.impressora = LeImpressoraCaixa(conexao, estacao);
    const tulvar::db::Params p{{QStringLiteral("pEstacao"), estacao}};
    const auto caixa = conexao.exec(
        QStringLiteral(
            "SELECT nao_imprime_sangria_suprimento FROM parametros_caixa WHERE estacao = :pEstacao"),
        p);
    // A missing row and a NULL flag both come out as false, here and for the default printer
    // below.
    i.imprime = !caixa.isEmpty() && caixa.flag(0, 0).value_or(false);
    const auto venda = conexao.exec(
        QStringLiteral("SELECT seta_impressora_padrao FROM parametros_venda WHERE estacao = :pEstacao"), p);
    i.tornaPadrao = !venda.isEmpty() && venda.flag(0, 0).value_or(false);
    return i;
}

int RegistraMovimentoImpressoraFiscal(const TTipoMovimentoManual& tipo, const Decimal& total) {
    using namespace tulvar::fiscal;
    // The amount goes to the printer as text, formatted by the helper; the return code is passed
    // back uninterpreted, so the caller has to look at it.
    const QString valor = ValorImpressoraFiscal(total);
    return tipo.operacao == OperacaoCaixa::Retirada ? Bematech_FI_Sangria(valor)
                                                    : Bematech_FI_Suprimento(valor, kDinheiro);
}

TComprovante ComprovanteMovimentoManual(const TTipoMovimentoManual& tipo, const TDadosComprovanteCaixa& d,
                                        const TMovimentoManual& m, bool tornaPadrao) {
    const int w = kLarguraComprovante;
    TComprovante c;
    c.documento = tipo.caption;
    c.fonte = true;
    c.tornaPadrao = tornaPadrao;
    c.linha(Replicate(QStringLiteral("-"), 46))
        .linha(TextoAoCentro(d.empresa, w))
        .linha(TextoAoCentro(d.endereco, w))
        .linha(TextoAoCentro(d.telefone, w))
        .linha(Replicate(QStringLiteral("-"), 46))
        .linha(TextoAoCentro(tipo.tituloVoucher, w))
        .linha(TextoAEsquerda(QStringLiteral("Data: ") + DataComprovante(d.agora.date()) +
                                  QStringLiteral(" Hora: ") + HoraComprovante(d.agora.time()),
                              w))
        .linha(QString());
    // The label is picked by the means' numeric value, so the label array must keep the
    // enumeration's order. Cash 50.00 and ticket 20.00 print two lines, and the total line below,
    // printed in any case, shows 70.00.
    for (TMeioCaixa meio : kMeiosCaixa)
        if (m.meios[meio] > Decimal())
            c.linha(TextoAEsquerda(
                QLatin1String(kRotulosMeios[size_t(meio)]) + ValorComprovante(m.meios[meio]), w));
    c.linha(TextoAEsquerda(QStringLiteral("Total......: ") + ValorComprovante(m.meios.total()), w))
        .linha(QString())
        .linha(TextoAEsquerda(QStringLiteral("HISTORICO: "), w))
        .linha(TextoAEsquerda(m.historico, w))
        .linha(QString());
    // A name of spaces alone counts as empty and leaves out both lines. Code 12 named "Frete"
    // prints the kind's label, then "12 - Frete" on a line of its own.
    if (m.codigo && !m.nome.trimmed().isEmpty())
        c.linha(TextoAEsquerda(tipo.rotuloVoucher, w))
            .linha(TextoAEsquerda(QString::number(*m.codigo) + QStringLiteral(" - ") + m.nome, w));
    c.linha(Replicate(QStringLiteral("-"), w));
    for (int i = 0; i < 8; ++i)
        c.linha(QString());
    return c;
}
