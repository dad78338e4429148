/*
 * Brings existing tables in line with the column catalogue: a probe reads a table's current
 * columns, and an ALTER TABLE goes out for each difference. The full pass walks the catalogue in
 * order, leaves its current table, column and SQL in the shared upgrade object and adds follow-up
 * statements for certain new columns. The single-table entry point uses the same block routine
 * without those extras. Since the decisions rest on the columns present, a repeat run over an
 * up-to-date table issues no ALTER.
 */
#include "startup/ColunasAtualizacao.h"

#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"

#include <QSet>
#include <QStringList>

namespace tulvar::startup {

namespace {

// The subgroup link: subgroups and products linked to the group and subgroup registers by their
// trimmed names, names that match no register entry cleared.
const QStringList& LigacaoSubgrupos() {
    // The order matters: both codes on products are filled before the last two statements blank
    // the names whose code is still null. Each subselect must yield at most one row, so trimmed
    // names have to be unique within a register.
    static const QStringList s = {
        QStringLiteral("update subgrupo s set codigo_grupo = (select codigo from grupo where trim(nome) = "
                       "trim(s.grupo));"),
        QStringLiteral("update produtos p set codigo_grupo = (select codigo from grupo where trim(nome) = "
                       "trim(p.grupo));"),
        QStringLiteral(
            "update produtos p set codigo_subgrupo = (select codigo from subgrupo where trim(nome) = "
            "trim(p.subgrupo));"),
        QStringLiteral("update produtos set grupo = '' where codigo_grupo is null;"),
        QStringLiteral("update produtos set subgrupo = '' where codigo_subgrupo is null;"),
    };
    return s;
}

QSet<QString> colunasDe(db::Connection& c, const QString& tabelaSql) {
    // The condition is never true, so the result carries column names but no rows, whatever the
    // table's size.
    const auto r = c.exec(QStringLiteral("select * from ") + tabelaSql + QStringLiteral(" WHERE 1=-1"));
    QSet<QString> s;
    for (const QString& n : r.columnNames())
        s.insert(n.toLower());
    return s;
}

// Adds the block's missing columns and drops its obsolete ones present in `nomeSql`; each
// statement goes through `executa`, and `adicionada` hears of every column added.
template <typename Executa, typename Adicionada>
void aplicaBloco(db::Connection& c, const QString& nomeSql, const BlocoColunas& b, AtualizacaoBD* a,
                 Executa&& executa, Adicionada&& adicionada) {
    // Read once per block and then updated after each statement, so a column listed twice is added
    // only the first time, and an add followed by a drop of the same name runs both.
    QSet<QString> existentes = colunasDe(c, nomeSql);
    for (const EntradaColuna& e : b.entradas) {
        const QString coluna = QString::fromLatin1(e.coluna);
        // Set before the column is examined, so after a failure it still names the entry being
        // handled.
        if (a)
            a->NomeColuna = coluna;
        const bool existe = existentes.contains(coluna.toLower());
        if (e.tipo && !existe) {
            executa(QStringLiteral("ALTER TABLE ") + nomeSql + QStringLiteral(" ADD COLUMN ") + coluna +
                    u' ' + QString::fromLatin1(e.tipo) + u';');
            existentes.insert(coluna.toLower());
            adicionada(coluna);
        } else if (!e.tipo && existe) {
            executa(QStringLiteral("ALTER TABLE ") + nomeSql + QStringLiteral(" DROP COLUMN ") + coluna +
                    u';');
            existentes.remove(coluna.toLower());
        }
    }
}

} // namespace

int CompletaColunasTabela(db::Connection& c, const QString& tabelaCatalogo, const QString& estacao) {
    AtualizacaoBD a(c, estacao);
    int executados = 0;
    for (const BlocoColunas& b : BlocosColunas()) {
        // The comparison uses the catalogue name, station suffix included, not the resolved one.
        // The loop goes on after a match because a table may have several blocks.
        if (tabelaCatalogo.compare(QLatin1String(b.tabela), Qt::CaseInsensitive) != 0 || b.entradas.empty())
            continue;
        const auto [nome, nomeSql] = a.nomeDaTabela(b.tabela);
        if (!TabelaExiste(nome, c))
            continue;
        // With no upgrade object and an empty callback, only the ALTER statements run; the
        // follow-ups of the full pass don't.
        aplicaBloco(
            c, nomeSql, b, nullptr,
            [&](const QString& sql) {
                ExecuteSQL(sql, c);
                ++executados;
            },
            [](const QString&) {});
    }
    return executados;
}

int CriandoColunas(AtualizacaoBD& a) {
    db::Connection& c = a.conexao();
    int executados = 0;
    auto executa = [&](const QString& sql) {
        // Stored before execution, so a statement that throws remains readable in the upgrade
        // object; it isn't counted, as the increment comes after.
        a.SQL = sql;
        ExecuteSQL(a.SQL, c);
        ++executados;
    };

    // Linking products to the group registers needs the product columns the PRODUTOS block adds,
    // so a link due from this run waits until that block is done.
    bool ligarSubgrupos = false;
    const auto& blocos = BlocosColunas();
    for (std::size_t i = 0; i < blocos.size(); ++i) {
        const BlocoColunas& b = blocos[i];
        const auto [nome, nomeSql] = a.nomeDaTabela(b.tabela);
        a.NomeTabela = nome;
        const bool blocoLog = nome.compare(QStringLiteral("LOG"), Qt::CaseInsensitive) == 0;
        if (TabelaExiste(nome, c) && !b.entradas.empty()) {
            auto percorre = [&] {
                aplicaBloco(c, nomeSql, b, &a, executa, [&](const QString& coluna) {
                    if (nome.compare(QStringLiteral("SUBGRUPO"), Qt::CaseInsensitive) == 0 &&
                        coluna.compare(QStringLiteral("codigo_grupo"), Qt::CaseInsensitive) == 0)
                        ligarSubgrupos = true;
                    if (nome.compare(QStringLiteral("PARCELAS"), Qt::CaseInsensitive) == 0 &&
                        coluna.compare(QStringLiteral("parc36"), Qt::CaseInsensitive) == 0)
                        executa(
                            QStringLiteral("ALTER TABLE PARCELAS ALTER COLUMN DESCRICAO TYPE VARCHAR (250)"));
                });
            };
            if (blocoLog) {
                // The try surrounds the whole block, so the first failure abandons the remaining
                // log columns, while statements already run stay in the count.
                try {
                    percorre();
                } catch (const std::exception&) {
                    Alerta(QStringLiteral("Erro ao Criar Coluna na Tabela LOG"));
                }
            } else {
                percorre();
            }
        }
        // The link runs only if the PRODUTOS block comes after the SUBGRUPO one in the catalogue.
        // Clearing the flag keeps a later PRODUTOS block from repeating it.
        if (ligarSubgrupos && nome.compare(QStringLiteral("PRODUTOS"), Qt::CaseInsensitive) == 0) {
            ligarSubgrupos = false;
            for (const QString& s : LigacaoSubgrupos())
                executa(s);
        }
        // Advances after the last block of each run of equal groups: groups 1, 1, 2 give a step
        // after the second and third blocks. Blocks of missing tables count too, so the number of
        // steps depends on the catalogue alone. The size test must come first, as it guards the
        // look at the next block.
        if (i + 1 == blocos.size() || blocos[i + 1].grupo != b.grupo)
            a.avanca();
    }
    return executados;
}

} // namespace tulvar::startup
