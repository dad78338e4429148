/*
 * Copies a note's header row and the rows of its line tables to a new number of the same store,
 * with inserts that select from the source rows inside the database. The column lists are read
 * from the tables at run time, so a column added later is copied too unless it is named as
 * excluded. The header goes first and its new number is handed to the line tables. All of it runs
 * in one booking body that has to stand being run again from its start.
 */
#include "nfe/DuplicacaoNFe.h"

#include "platform/db/Booking.h"
#include "shell/funcoes_mensagens.h"
#include "startup/uBancoDados.h"

#include <QSet>
#include <QStringList>

namespace tulvar::nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The header columns the copy leaves to their defaults: the note's fiscal state.
const QSet<QString>& ColunasNaoCopiadas() {
    // Names stay in lower case here: Colunas lowers a column's name before looking it up, so an
    // entry with a capital would never match.
    static const QSet<QString> c{S("chave_nfe"),
                                 S("status"),
                                 S("nome_arquivo"),
                                 S("recibo_nfe"),
                                 S("protocolo_nfe"),
                                 S("protocolo_cancelamento_nfe"),
                                 S("cancela"),
                                 S("inutilizado"),
                                 S("protocolo_inutilizado"),
                                 S("cstat"),
                                 S("arquivo_gerado"),
                                 S("arquivo_transmitido"),
                                 S("arquivo_cancelado")};
    return c;
}

// The table's columns in their order, but the ones named.
QStringList Colunas(db::Connection& c, const QString& tabela, const QSet<QString>& fora) {
    // The query returns no rows because of "where false", but its result still describes the
    // columns.
    QStringList r;
    for (const QString& col :
         c.exec(S("select * from ") + db::identifier(tabela) + S(" where false")).columnNames())
        if (!fora.contains(col.toLower()))
            r << db::identifier(col);
    return r;
}

// Copies one row of a line table to the new note under the next key of the store.
void CopiaLinhas(db::Connection& c, const QString& tabela, const QString& chave, const NotaNFe& de,
                 qint64 novo) {
    // These three are left out because the insert below names them itself; a column listed twice
    // would make the statement fail.
    const QStringList cols = Colunas(c, tabela, {chave, S("numero"), S("loja")});
    const QString t = db::identifier(tabela), k = db::identifier(chave);
    // Ordered by the old key, so the new keys are drawn in the sequence of the original lines. A
    // note without lines leaves the loop with nothing to do.
    const db::Result linhas =
        c.exec(S("select ") + k + S(" from ") + t + S(" where numero = :nNum and loja = :wL order by ") + k,
               {{S("nNum"), de.numero}, {S("wL"), de.loja}});
    for (int i = 0; i < linhas.rows(); ++i) {
        const qint64 chaveNova = GeraSequencia(c, tabela, chave, de.loja);
        c.exec(S("insert into ") + t + S(" (") + k + S(", numero, loja") +
                   (cols.isEmpty() ? QString() : S(", ") + cols.join(S(", "))) +
                   S(") select :wK, :wNovo, loja") +
                   (cols.isEmpty() ? QString() : S(", ") + cols.join(S(", "))) + S(" from ") + t +
                   S(" where ") + k + S(" = :wDe and loja = :wL"),
               {{S("wK"), chaveNova},
                {S("wNovo"), novo},
                {S("wDe"), *linhas.integer(i, 0)},
                {S("wL"), de.loja}});
    }
}

} // namespace

std::optional<qint64> DuplicaNFe(db::Connection& c, const NotaNFe& nota) {
    std::optional<qint64> novo;
    db::runBooking(
        c, db::Isolation::Serializable,
        [&](db::Transaction&) {
            // A rerun may find the number of a rolled back attempt here; if the note has vanished
            // meanwhile, that number would be returned as if the copy existed.
            novo.reset();
            const db::Params p{{S("nNum"), nota.numero}, {S("wL"), nota.loja}};
            // Leaving here takes no number and writes nothing; the empty result triggers the
            // message after the booking.
            if (c.exec(S("select 1 from nota1 where numero = :nNum and loja = :wL"), p).isEmpty())
                return;
            const qint64 numero = GeraSequencia(c, S("nota1"), S("numero"), nota.loja);
            // Works on a copy of the shared set. The number is excluded because the insert gives
            // it a new value, while loja stays in the list and is copied as it is.
            QSet<QString> fora = ColunasNaoCopiadas();
            fora << S("numero");
            const QStringList cols = Colunas(c, S("nota1"), fora);
            c.exec(S("insert into nota1 (numero, ") + cols.join(S(", ")) + S(") select :wNovo, ") +
                       cols.join(S(", ")) + S(" from nota1 where numero = :nNum and loja = :wL"),
                   {{S("wNovo"), numero}, {S("nNum"), nota.numero}, {S("wL"), nota.loja}});
            CopiaLinhas(c, S("nota2"), S("pk"), nota, numero);
            CopiaLinhas(c, S("nota3"), S("pk"), nota, numero);
            CopiaLinhas(c, S("nota4"), S("pk"), nota, numero);
            CopiaLinhas(c, S("nota_volumes"), S("codigo"), nota, numero);
            // Set as the last step, so an exception in an earlier copy leaves the result empty.
            novo = numero;
        },
        5);
    // Shown outside the booking, so a rerun of the body cannot repeat the message.
    if (!novo)
        Alerta(S("Nenhuma Nota Selecionada"));
    return novo;
}

} // namespace tulvar::nfe
