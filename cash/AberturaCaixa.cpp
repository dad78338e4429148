/*
 * Reads the balance a station's last closed session left, stores a new open session and lays out
 * the voucher for it. The functions share no state beyond the `caixa` table: the first reads rows
 * with `fechado` = 'S', the second adds one with 'N'. The voucher prints the session's number,
 * which the insert produces, so it can be built only after a store that answered one.
 */
#include "cash/AberturaCaixa.h"

#include "shell/funcoes_texto.h"

using tulvar::Decimal;
using tulvar::db::Connection;
using tulvar::db::Isolation;
using tulvar::db::Transaction;

Decimal FechamentoAnterior(Connection& conexao, int estacao) {
    // `numero` breaks the tie between sessions closed on one date: with 41 and 42 both closed that
    // day, the balance of 42 is read.
    const auto r = conexao.exec(QStringLiteral("SELECT fechamento FROM caixa WHERE estacao = :pEstacao "
                                               "AND fechado = 'S' ORDER BY data DESC, numero DESC LIMIT 1"),
                                {{QStringLiteral("pEstacao"), estacao}});
    // A closed row whose `fechamento` is null also counts as 0.
    return r.isEmpty() ? Decimal() : r.decimal(0, 0).value_or(Decimal());
}

std::optional<int> GravaAberturaCaixa(Connection& conexao, const TAberturaCaixa& a) {
    const TMeiosCaixa& m = a.meios;
    // Read committed: the insert's own check sees a session that a waiting twin committed first.
    Transaction t(conexao, Isolation::ReadCommitted);
    // Held until the transaction ends. Without it two instances could both find no open row and
    // both insert. The station is part of the key, so different stations do not wait for each
    // other.
    conexao.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('caixa'), :pEstacao)"),
                 {{QStringLiteral("pEstacao"), a.estacao}});
    // A closed session of the same date and shift does not stop the insert, since the check looks
    // at `fechado` = 'N' alone. A refused insert is not an error: RETURNING just yields no row.
    const auto r = conexao.exec(
        QStringLiteral(
            "INSERT INTO caixa (data, fechado, estacao, turno, abertura_dinheiro, abertura_cheque_bom, "
            "abertura_cheque_pre, abertura_cartao, abertura_ticket, abertura_outros, abertura_total) "
            "SELECT :pData, 'N', :pEstacao, :pTurno, :pDinheiro, :pChequeBom, :pChequePre, :pCartao, "
            ":pTicket, :pOutros, :pTotal WHERE NOT EXISTS (SELECT 1 FROM caixa WHERE estacao = :pEstacao "
            "AND data = :pData AND turno = :pTurno AND fechado = 'N') RETURNING numero"),
        {{QStringLiteral("pData"), a.data},
         {QStringLiteral("pEstacao"), a.estacao},
         {QStringLiteral("pTurno"), a.turno},
         {QStringLiteral("pDinheiro"), QVariant::fromValue(m[TMeioCaixa::Dinheiro])},
         {QStringLiteral("pChequeBom"), QVariant::fromValue(m[TMeioCaixa::ChequeBom])},
         {QStringLiteral("pChequePre"), QVariant::fromValue(m[TMeioCaixa::ChequePre])},
         {QStringLiteral("pCartao"), QVariant::fromValue(m[TMeioCaixa::Cartao])},
         {QStringLiteral("pTicket"), QVariant::fromValue(m[TMeioCaixa::Ticket])},
         {QStringLiteral("pOutros"), QVariant::fromValue(m[TMeioCaixa::Outros])},
         {QStringLiteral("pTotal"), QVariant::fromValue(m.total())}});
    // Also reached when nothing was inserted; ending the transaction lets a waiting instance go
    // on.
    t.commit();
    if (r.isEmpty())
        return std::nullopt;
    return int(r.integer(0, 0).value_or(0));
}

TComprovante ComprovanteAbertura(const TDadosComprovanteCaixa& d, int numero, const QDate& data,
                                 const Decimal& total, int linhasPular) {
    const int w = kLarguraComprovante;
    TComprovante c;
    c.documento = QStringLiteral("Abertura De Caixa");
    c.avanco = linhasPular;
    // The clock line has 6 + 18 + 6 = 30 fixed columns, leaving 18 of the 48 for date and time. It
    // shows the moment in `d.agora`, while the "Data" row further down shows the session's own
    // date, which may differ.
    c.linha(TextoAoCentro(d.empresa, w))
        .linha(QString())
        .linha(TextoAoCentro(QStringLiteral("ABERTURA"), w))
        .linha(QStringLiteral("Data: ") + DataComprovante(d.agora.date()) + Space(18) +
               QStringLiteral("Hora: ") + HoraComprovante(d.agora.time()))
        .linha(Replicate(QStringLiteral("-"), w))
        .linha(LinhaRotulo(QStringLiteral("Numero"), QString::number(numero)))
        .linha(LinhaRotulo(QStringLiteral("Data"), data))
        .linha(LinhaRotulo(QStringLiteral("Abertura"), total))
        .linha(QString())
        .linha(Replicate(QStringLiteral("_"), 31))
        .linha(TextoAoCentro(d.usuario, w))
        .linha(QString())
        .linha(QString())
        .linha(Replicate(QStringLiteral("-"), w));
    return c;
}
