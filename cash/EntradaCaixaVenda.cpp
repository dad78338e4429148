/*
 * Finds the station's open cash session for a sale's down payment and writes that payment into the
 * cash book. The reading methods only build a statement with its parameters, so a caller can send
 * it along with other reads; SessaoAberta runs one of them itself. The session number found is
 * then handed to LancaEntrada, which writes the movement, its document line and its card
 * installments. The sales side reaches this class only after InstalaEntradaCaixaVenda has run.
 */
#include "cash/EntradaCaixaVenda.h"

#include "cash/MovimentoCaixa.h"
#include "platform/db/Pipeline.h"

using namespace tulvar;

namespace {

// The day of the session (DataConferenciaCaixa: the station's last session when it is of yesterday
// or today and not ahead of today, else today), the station's open sessions of that day.
QString SessoesDoDia() {
    // With today the 10th, a last session of the 9th gives the 9th, one of the 7th is filtered out
    // and gives the 10th, and one of the 11th is cut to the 10th by least. pReabriu skips this and
    // takes pHoje. The one-day limit counts from the server's current_date, not from pHoje.
    return QStringLiteral(
        "FROM caixa WHERE data = CASE WHEN CAST(:pReabriu AS boolean) THEN CAST(:pHoje AS date) ELSE "
        "COALESCE((SELECT least(x.data, CAST(:pHoje AS date)) FROM caixa x WHERE x.numero = (SELECT "
        "max(numero) FROM caixa WHERE estacao = :pEst) AND x.data >= current_date - 1), CAST(:pHoje AS "
        "date)) END AND fechado = 'N' AND estacao = :pEst");
}

// The names must match the placeholders in SessoesDoDia; the shift is left out because only
// LeituraSessao filters by it.
tulvar::db::Params DiaDaSessao(const pos::TSessaoCaixaVenda& s) {
    return {{QStringLiteral("pReabriu"), s.reabriu},
            {QStringLiteral("pHoje"), s.hoje},
            {QStringLiteral("pEst"), s.estacao}};
}

} // namespace

// If the shift has several open sessions, the highest number wins. FOR SHARE stops others from
// changing the session row, such as closing it, until the transaction ends, so ask for it inside
// the transaction that books.
tulvar::db::Read TEntradaCaixaVendaCaixa::LeituraSessao(const pos::TSessaoCaixaVenda& s,
                                                        bool travando) const {
    // The day and the session in one round trip: a booking asks twice.
    return {QStringLiteral("SELECT numero ") + SessoesDoDia() +
                QStringLiteral(" AND turno = :pTurno ORDER BY numero DESC LIMIT 1") +
                (travando ? QStringLiteral(" FOR SHARE") : QString()),
            DiaDaSessao(s) + tulvar::db::Params{{QStringLiteral("pTurno"), s.turno}}};
}

// Takes any shift and returns it beside the number, newest session first and without a lock.
tulvar::db::Read TEntradaCaixaVendaCaixa::LeituraSessoesAbertas(const pos::TSessaoCaixaVenda& s) const {
    return {QStringLiteral("SELECT numero, turno ") + SessoesDoDia() +
                QStringLiteral(" ORDER BY numero DESC"),
            DiaDaSessao(s)};
}

// Draws the movement's key ahead of its insert, for TEntradaCaixaVenda's lancamento. A sequence
// does not roll back, so an abandoned booking leaves a gap.
tulvar::db::Read TEntradaCaixaVendaCaixa::LeituraChaveMovimento() const {
    return {QStringLiteral("SELECT nextval(pg_get_serial_sequence('caimov1', 'lancamento')) AS lancamento"),
            {}};
}

std::optional<int> TEntradaCaixaVendaCaixa::SessaoAberta(db::Connection& c, const pos::TSessaoCaixaVenda& s,
                                                         bool travando) {
    const auto [sql, params] = LeituraSessao(s, travando);
    const auto r = c.exec(sql, params);
    if (r.isEmpty())
        return std::nullopt;
    return int(r.integerOr(0, QStringLiteral("numero"), 0));
}

// Makes several inserts and opens no transaction itself, so the caller's must cover them. Returns
// the movement's key.
qint64 TEntradaCaixaVendaCaixa::LancaEntrada(db::Connection& c, int numero,
                                             const pos::TEntradaCaixaVenda& e) {
    TCaimov1 m;
    m.numero = numero;
    m.estacao = e.sessao.estacao;
    m.turno = e.sessao.turno;
    // The movement is dated today even when the session found is yesterday's.
    m.data = e.sessao.hoje;
    m.operacao = OperacaoCaixa::Recebimento;
    m.codigo_cliente = e.codigo_cliente;
    m.nome_cliente = e.nome_cliente;
    m.total = e.total;
    m.juros = Decimal();
    m.desconto = Decimal();
    m.dinheiro = e.dinheiro;
    m.cartao = e.cartao;
    m.cheque_bom = e.cheque_bom;
    m.cheque_pre = e.cheque_pre;
    m.ticket = e.ticket;
    m.outros = e.outros;
    m.tipo_cartao = e.tipo_cartao;
    m.bandeira = e.bandeira;
    m.tipo_cartao_credito = e.tipo_cartao_credito;
    m.descricao_cartao = e.descricao_cartao;
    m.troco = e.troco;
    m.credito_compra = e.credito_compra;
    m.credito_compra_gerado = e.credito_compra_gerado;
    m.codigo_vendedor = e.codigo_vendedor;
    m.nome_vendedor = e.nome_vendedor;
    m.descricao_outros = e.descricao_outros;
    qint64 lancamento = 0;
    // A key drawn beforehand is used as given; otherwise the insert supplies it. The rows below
    // need it either way.
    if (e.lancamento) {
        m.lancamento = *e.lancamento;
        InsereCaimov1ComChave(c, m);
        lancamento = *e.lancamento;
    } else {
        lancamento = InsereCaimov1(c, m);
    }
    TCaimov2 p;
    p.estacao = e.sessao.estacao;
    p.numero = numero;
    p.data = e.sessao.hoje;
    p.documento = e.documento;
    p.abc = e.abc;
    p.valor = e.total;
    p.lanc_receber = e.lanc_receber;
    p.flag = 1;
    p.tmp_valor = Decimal();
    InsereCaimov2(c, lancamento, p, false);
    // An empty column list copies the work table without naming columns; a filled one is passed on
    // to the other copy. Both write to caimov4 under this movement's key.
    if (e.colunasParcelasCartao.isEmpty())
        CopiaTabelaTrabalho(c, e.tabelaParcelasCartao, e.sessao.estacao, QStringLiteral("caimov4"),
                            lancamento);
    else
        CopiaTabelaTrabalhoDepois(c, e.tabelaParcelasCartao, e.sessao.estacao, e.colunasParcelasCartao,
                                  QStringLiteral("caimov4"), lancamento);
    return lancamento;
}

// Ownership passes to the sales side.
void InstalaEntradaCaixaVenda() {
    pos::InstalaCaixaVenda(std::make_unique<TEntradaCaixaVendaCaixa>());
}
