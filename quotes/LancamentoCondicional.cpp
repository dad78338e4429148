/*
 * Turns a station's work header and lines into a stored consignment. The header insert comes first
 * because it yields the number that the lines carry and the issue date that the stock change
 * records. The slip callback comes last and gets the consignment read back by that number. All the
 * steps share the one body given to runBooking, so an exception in any of them leaves that body
 * before its end.
 */
#include "quotes/LancamentoCondicional.h"

#include "catalogue/MovimentoEstoque.h"
#include "platform/db/Booking.h"

#include <algorithm>

namespace tulvar::quotes {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The work table's columns, quoted, but `numero`: the header is copied by name, whatever
// columns the upgrade gave `condicional1`.
QString ColunasCabecalho(db::Connection& c, const QString& tabela) {
    // The table name is bound as a value because it is compared with catalogue text. The column
    // names found are pasted into SQL, so each one is quoted.
    const db::Result r =
        c.exec(S("select column_name::text from information_schema.columns where table_name = "
                 ":pTab and table_schema = current_schema() and column_name <> 'numero' "
                 "order by ordinal_position"),
               {{S("pTab"), tabela}});
    QStringList colunas;
    for (int i = 0; i < r.rows(); ++i)
        colunas << db::identifier(r.text(i, 0));
    return colunas.join(S(", "));
}

} // namespace

qint64 LancaCondicional(db::Connection& c, const TTabelasCondicional& t, const QString& usuario,
                        const std::function<void(const TSlipCondicional&)>& imprime) {
    qint64 numero = 0;
    // One run only: the slip leaves the program before the commit and cannot be sent again.
    db::runBooking(
        c, db::Isolation::ReadCommitted,
        [&](db::Transaction&) {
            const QString colunas = ColunasCabecalho(c, t.nome(TabelaCondicional::Condicional1));
            // One list serves both INSERT and SELECT, so values pair by name even if the two
            // tables order their columns differently. Each work column must therefore exist in
            // `condicional1`. Leaving `numero` out lets the table supply it.
            const db::Result h =
                c.exec(S("INSERT INTO condicional1 (") + colunas + S(") SELECT ") + colunas + S(" FROM ") +
                       t.sql(TabelaCondicional::Condicional1) + S(" RETURNING numero, emissao"));
            // An empty work table inserts nothing and ends here, before any line or stock is
            // touched.
            if (h.rows() != 1)
                throw Failure(S("O cabeçalho do condicional não foi encontrado."));
            numero = h.integer(0, 0).value_or(0);
            const QDate emissao = h.date(0, 1).value_or(QDate());
            const db::Result linhas = c.exec(S("SELECT pk, codigo_produto, qtd FROM ") +
                                             t.sql(TabelaCondicional::Condicional2) + S(" ORDER BY pk"));
            for (int i = 0; i < linhas.rows(); ++i)
                c.exec(
                    S("INSERT INTO condicional2 (numero, codigo_produto, nome_produto, un, valor_un, "
                      "valor_un_prazo, qtd, valor_total, valor_total_prazo, custo_un, aliquota, devolvido) "
                      "SELECT :pNum, codigo_produto, nome_produto, un, valor_un, valor_un_prazo, qtd, "
                      "valor_total, valor_total_prazo, custo_un, aliquota, 'N' FROM ") +
                        t.sql(TabelaCondicional::Condicional2) + S(" WHERE pk = :pPk"),
                    {{S("pNum"), numero}, {S("pPk"), linhas.integer(i, 0).value_or(0)}});
            // Stock last and in product order, so two stations taking the same products queue
            // on them instead of deadlocking.
            QList<int> ordem;
            // Row indexes are sorted, not the rows: products 7, 3, 7 give the order 1, 0, 2, equal
            // codes keeping their line order.
            for (int i = 0; i < linhas.rows(); ++i)
                ordem << i;
            std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
                return linhas.integer(a, 1).value_or(0) < linhas.integer(b, 1).value_or(0);
            });
            for (int i : ordem) {
                estoque::TAlteracaoEstoque a;
                a.produto = linhas.integer(i, 1).value_or(0);
                // Goods leave, so a line of 3 becomes a change of -3. A product on two lines is
                // changed twice, once for each.
                a.qtd = -linhas.decimalOr(i, S("qtd"));
                a.motivo = S("Inclusão Condicional");
                a.usuario = usuario;
                a.colunas = {{S("ultima_saida"), emissao}};
                estoque::AlteraEstoqueProduto(c, a);
            }
            imprime(LeSlipCondicional(c, numero));
        },
        1);
    return numero;
}

} // namespace tulvar::quotes
