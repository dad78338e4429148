/*
 * Settles what a station's work tables hold when a sale begins: the lines an earlier run left, or
 * a fresh header. IniciaVenda drives it: RecuperarVenda deals with the leftovers, then the header
 * table is read, and DadosNovaVenda and GravaNovaVenda build and write a new header where one is
 * needed. The state they share is in the database, so a later step sees what an earlier one
 * deleted, and their order matters.
 */
#include "pos/InicioVenda.h"

#include "platform/core/Clock.h"
#include "pos/CarimboVenda.h"

namespace tulvar::pos {

const char* const kPerguntaRecuperar = "Existe uma Venda Anterior não finalizada, Deseja Tentar Recupera-la?";

QString TipoDocumentoInicial(const TModoFiscal& modo, bool iniciarPedido) {
    // ECF is tested before SAT, so a station with both set gives "C". With iniciarPedido true both
    // tests fail and the result is "P".
    if (modo.ecf && !iniciarPedido)
        return QStringLiteral("C");
    if (modo.sat && !iniciarPedido)
        return QStringLiteral("S");
    return QStringLiteral("P");
}

bool RestamLinhasVenda(db::Connection& c, const TTabelasVenda& tabelas) {
    c.exec(QStringLiteral("DELETE FROM ") + tabelas.sql(TabelaVenda::Vendas2) +
           QStringLiteral(" WHERE codigo_produto IS NULL"));
    const auto r = c.exec(QStringLiteral("SELECT (SELECT count(*) FROM ") +
                          tabelas.sql(TabelaVenda::Vendas2) + QStringLiteral(") + (SELECT count(*) FROM ") +
                          tabelas.sql(TabelaVenda::Vendas6) + QStringLiteral(")"));
    // The sum has no alias, so its column name is asked of the result. No product line left and
    // two rows in Vendas6 give 2, hence true.
    return r.integerOr(0, r.columnName(0), 0) > 0;
}

void LimparTabelasTemporarias(db::Connection& c, const TTabelasVenda& tabelas) {
    // A passing failure (another session holding a table for a moment, a lost connection) is
    // tried again from the start; the nine go together or not at all, so a half-emptied sale never
    // passes for a new one.
    constexpr int kTentativas = 3;
    for (int tentativa = 1;; ++tentativa) {
        // Declared outside the try so that the handler can still name the table being emptied when
        // the error came.
        TabelaVenda atual = TabelaVenda::Vendas1;
        try {
            db::Transaction tr(c, db::Isolation::ReadCommitted);
            for (TabelaVenda t : kTabelasVenda) {
                atual = t;
                c.exec(QStringLiteral("DELETE FROM ") + tabelas.sql(t));
            }
            tr.commit();
            return;
        } catch (const db::Error& e) {
            // Attempts 1 and 2 loop again, the third throws. tr is already destroyed when the
            // handler runs, so a new attempt opens its own transaction.
            if (tentativa < kTentativas)
                continue;
            throw Failure(QStringLiteral("Não foi possível esvaziar a tabela %1 da venda em andamento: %2\r\n"
                                         "A venda não foi limpa.")
                              .arg(tabelas.nome(atual), e.message()));
        }
    }
}

qint64 IncluiLinhaProduto(db::Connection& c, const TTabelasVenda& tabelas) {
    const auto r = c.exec(QStringLiteral("INSERT INTO ") + tabelas.sql(TabelaVenda::Vendas2) +
                          QStringLiteral(" (qtd, desconto) VALUES (1, 0) RETURNING pk"));
    return r.integerOr(0, QStringLiteral("pk"), 0);
}

TNovaVenda DadosNovaVenda(const TParametros& pv, const TModoFiscal& modo, const QString& usuario, int estacao,
                          int turno, const QDate& hoje) {
    TNovaVenda v;
    v.nome_usuario = usuario;
    v.np = TipoDocumentoInicial(modo, pv.flag(QStringLiteral("iniciar_pedido")).value_or(false));
    v.emissao = hoje;
    v.estacao = estacao;
    v.turno = turno;
    v.tipo = pv.text(QStringLiteral("INICIAR_VENDA_TIPO")).trimmed();
    if (pv.text(QStringLiteral("iniciar_codigo_vendedor")).trimmed() == u"S")
        v.codigo_vendedor = pv.integer(QStringLiteral("codigo_vendedor"));
    if (pv.text(QStringLiteral("iniciar_codigo_cliente")).trimmed() == u"S")
        v.codigo_cliente = pv.integer(QStringLiteral("codigo_cliente"));
    return v;
}

void GravaNovaVenda(db::Connection& c, const TTabelasVenda& tabelas, const TNovaVenda& v) {
    // An absent code becomes an invalid QVariant rather than 0, so it can't pass for a customer or
    // seller numbered zero.
    auto opcional = [](const std::optional<qint64>& n) { return n ? QVariant(*n) : QVariant(); };
    c.exec(QStringLiteral("INSERT INTO ") + tabelas.sql(TabelaVenda::Vendas1) +
               QStringLiteral(" (numero, numero_cfe, documento, nome_usuario, lancado, np, emissao, estacao, "
                              "turno, tipo, codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor) "
                              "VALUES (0, 0, 0, :pUsu, 'N', :pNp, :pEmi, :pEst, :pTur, :pTipo, :pCli, NULL, "
                              ":pVen, NULL)"),
           {{QStringLiteral("pUsu"), v.nome_usuario},
            {QStringLiteral("pNp"), v.np},
            {QStringLiteral("pEmi"), v.emissao},
            {QStringLiteral("pEst"), v.estacao},
            {QStringLiteral("pTur"), v.turno},
            {QStringLiteral("pTipo"), v.tipo},
            {QStringLiteral("pCli"), opcional(v.codigo_cliente)},
            {QStringLiteral("pVen"), opcional(v.codigo_vendedor)}});
    if (v.codigo_cliente)
        IncluiLinhaProduto(c, tabelas);
}

bool RecuperarVenda(db::Connection& c, const TTabelasVenda& tabelas, bool AtivarAviso,
                    const std::function<bool(const QString&)>& pergunta,
                    const std::function<void(const QString&)>& avisar) {
    // Comes before the line count: the lines of a booked sale would otherwise be offered again as
    // an unfinished one.
    if (const std::optional<qint64> lancada = DescartaVendaLancada(c, tabelas)) {
        if (AtivarAviso && avisar)
            avisar(TextoVendaJaLancada(*lancada));
        return false;
    }
    bool recuperada = RestamLinhasVenda(c, tabelas);
    // With AtivarAviso false the lines are emptied unasked. With it true, pergunta must hold a
    // function: unlike avisar, it is not tested before the call.
    if (recuperada && (!AtivarAviso || !pergunta(QString::fromUtf8(kPerguntaRecuperar)))) {
        recuperada = false;
        LimparTabelasTemporarias(c, tabelas);
    }
    return recuperada;
}

TResultadoInicio IniciaVenda(db::Connection& c, const TTabelasVenda& tabelas, const TParametros& pv,
                             const TContextoInicio& k, const std::function<bool(const QString&)>& pergunta,
                             const std::function<void(const QString&)>& avisar) {
    TResultadoInicio r;
    r.VENDA_RECUPERADA = RecuperarVenda(c, tabelas, k.AtivarAviso, pergunta, avisar);
    // Read after the recovery, which may have emptied the header table; an earlier answer could be
    // out of date.
    const auto cab = c.exec(QStringLiteral("SELECT 1 FROM ") + tabelas.sql(TabelaVenda::Vendas1) +
                            QStringLiteral(" LIMIT 1"));
    TNovaVenda v = DadosNovaVenda(pv, k.modo, k.usuario, tabelas.estacao().toInt(), k.turno, Clock::today());
    if (r.VENDA_RECUPERADA) {
        // Lines kept without their header (an older version's crash) get a new one, so that
        // what the header takes from now on is not written to no row.
        if (cab.rows() == 0) {
            // Without this the default customer would be put on the old sale, and GravaNovaVenda
            // would add an empty product line to the recovered ones.
            v.codigo_cliente.reset();
            GravaNovaVenda(c, tabelas, v);
        }
        return r;
    }
    // A header can stay behind without lines; RecuperarVenda then returns false and clears
    // nothing. It goes here, or the new header would be a second row.
    if (cab.rows() > 0)
        LimparTabelasTemporarias(c, tabelas);
    GravaNovaVenda(c, tabelas, v);
    r.linhaIncluida = v.codigo_cliente.has_value();
    return r;
}

} // namespace tulvar::pos
