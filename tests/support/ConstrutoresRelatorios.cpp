/*
 * Builds database rows for report tests and turns the printed bytes of a listing back into text.
 * The row builders all go through insereLinha, which composes one parameterised insert from a
 * column list; they differ in the base columns they add and in whether they replace an existing
 * row. The listing reader touches no database: it strips printer control codes first and then
 * splits pages and lines.
 */
#include "tests/support/ConstrutoresRelatorios.h"

#include <QStringList>

namespace tulvar::test {

QVariant dec(const char* valor) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(valor)));
}

void limpaTabelasClientes(db::Connection& c) {
    // Receivables go before customers, and customers before their groups, so no row is left
    // pointing at a deleted one along the way.
    c.execBatch(QStringLiteral("DELETE FROM receber; DELETE FROM clientes; DELETE FROM grupos_clientes; "
                               "DELETE FROM vendedores; DELETE FROM parametros_caixa;"));
}

// Names and values are paired by position: columns codigo and nome become "(codigo,nome) VALUES
// (:p0,:p1)". The list needs at least one column and must not repeat one, since nothing here
// merges duplicates.
void insereLinha(db::Connection& c, const QString& tabela, const Colunas& colunas) {
    QStringList nomes, marcas;
    db::Params p;
    for (int i = 0; i < colunas.size(); ++i) {
        nomes << db::identifier(colunas[i].first);
        const QString n = QStringLiteral("p%1").arg(i);
        marcas << u':' + n;
        p.append({n, colunas[i].second});
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(db::identifier(tabela), nomes.join(u','), marcas.join(u',')),
           p);
}

void insereGrupoCliente(db::Connection& c, int codigo, const QString& nome) {
    insereLinha(c, QStringLiteral("grupos_clientes"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
}

void insereVendedor(db::Connection& c, int codigo, const QString& nome) {
    insereLinha(c, QStringLiteral("vendedores"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
}

// The extra columns are appended as they are, so they must not include codigo or nome again.
void insereCliente(db::Connection& c, int codigo, const QString& nome, const Colunas& outras) {
    insereLinha(c, QStringLiteral("clientes"),
                Colunas{{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}} + outras);
}

qint64 insereParcela(db::Connection& c, int cliente, const QVariant& valor, const QDate& vencimento,
                     const Colunas& outras) {
    Colunas col{{QStringLiteral("codigo_cliente"), cliente},
                {QStringLiteral("valor"), valor},
                {QStringLiteral("vencimento"), vencimento},
                {QStringLiteral("recebido"), QStringLiteral("N")}};
    // An extra column replaces the base one of the same name and is otherwise appended, so passing
    // recebido as "S" gives a settled installment without naming the column twice.
    for (const auto& o : outras) {
        bool trocou = false;
        for (auto& x : col)
            if (x.first == o.first) {
                x.second = o.second;
                trocou = true;
            }
        if (!trocou)
            col << o;
    }
    insereLinha(c, QStringLiteral("receber"), col);
    // Reads the highest number in the table, which is the new row's as long as numbers grow with
    // each insert.
    return c.exec(QStringLiteral("SELECT max(lancamento) FROM receber"))
        .integerOr(0, QStringLiteral("max"), 0);
}

void insereParametrosCaixa(db::Connection& c, int estacao, const Colunas& valores) {
    c.exec(QStringLiteral("DELETE FROM parametros_caixa WHERE estacao = :e"),
           {{QStringLiteral("e"), estacao}});
    insereLinha(c, QStringLiteral("parametros_caixa"),
                Colunas{{QStringLiteral("estacao"), estacao}} + valores);
}

void insereParametrosNota(db::Connection& c, int estacao, const QString& nomeFantasia,
                          const QString& cidade) {
    // Clears the station's rows of every store, not just store 1.
    c.exec(QStringLiteral("DELETE FROM parametros_nota WHERE estacao = :e"),
           {{QStringLiteral("e"), estacao}});
    insereLinha(c, QStringLiteral("parametros_nota"),
                {{QStringLiteral("estacao"), estacao},
                 {QStringLiteral("loja"), 1},
                 {QStringLiteral("emitente_nomefantasia"), nomeFantasia},
                 {QStringLiteral("emitente_cidade"), cidade}});
}

} // namespace tulvar::test

namespace tulvar::test {

QList<QStringList> paginasListagem(const QByteArray& bytes) {
    QByteArray plain;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == 0x1B) {
            const char cmd = i + 1 < bytes.size() ? bytes[i + 1] : char(0);
            // Skips the command byte, plus one parameter byte for the four commands listed; the
            // loop's own increment then steps past the last of them. ESC W 1 at index 0 moves i to
            // 2, and reading resumes at 3. An ESC at the very end just ends the loop.
            i += (cmd == 'W' || cmd == 'x' || cmd == 'C' || cmd == '-') ? 2 : 1;
            continue;
        }
        // 0x0F and 0x12 switch condensed print on and off and take no parameter.
        if (c == 0x0F || c == 0x12 || c == '\r')
            continue;
        plain += c;
    }
    QList<QStringList> out;
    // A form feed at the end yields a last page holding one empty line, and empty input yields
    // just such a page.
    for (const QByteArray& page : plain.split('\x0C'))
        out << QString::fromLatin1(page).split(QLatin1Char('\n'));
    return out;
}

} // namespace tulvar::test
