/*
 * Builds and runs the SQL behind the customer reports. The usual path is a fixed select, then a
 * clause and its parameter for each optional choice that is present, then the ordering, so a
 * parameter is bound only when its clause is there. The dependants' birthdays take a longer way,
 * through a temporary table filled and read in one held session. The two open-debt queries share
 * their source tables and group filter, which keeps their rows in step.
 */
#include "parties/ConsultasRelatorioClientes.h"

#include "platform/db/Connection.h"

namespace tulvar::parties {

namespace {
// Last purchase is also the fallback, so a value outside the enum still yields a valid clause.
QString ordemClientes(OrdemRelatorio o) {
    switch (o) {
    case OrdemRelatorio::Codigo:
        return QStringLiteral(" ORDER BY codigo");
    case OrdemRelatorio::Nome:
        return QStringLiteral(" ORDER BY nome");
    case OrdemRelatorio::UltimaCompra:
        break;
    }
    return QStringLiteral(" ORDER BY ultima_compra");
}

// Code order for the first choice, name order for the two others.
QString codigoOuNome(OrdemRelatorio o, const QString& codigo, const QString& nome) {
    return o == OrdemRelatorio::Codigo ? codigo : nome;
}

// Binds both dates under the names :De and :Ate, which the clause added beside the call has to
// use.
void periodo(db::Params& p, const Periodo& d) {
    p.append({QStringLiteral("De"), d.de});
    p.append({QStringLiteral("Ate"), d.ate});
}
} // namespace

db::Result ConsultaClientes(db::Connection& c, OrdemRelatorio ordem, const std::optional<Periodo>& cadastro) {
    // A customer "Ana" with the trade name "Loja" becomes "Ana (Loja)"; a null or blank trade name
    // leaves "Ana". The cast cuts longer results to 100 characters. Salesperson 7 and group 3 give
    // the key "7-3", and a null in either makes the whole key null.
    QString sql = QStringLiteral(
        "SELECT codigo, CAST(CASE WHEN COALESCE(TRIM(fantasia), '') <> '' THEN nome || ' (' || fantasia || "
        "')' "
        "ELSE nome END AS VARCHAR(100)) AS nome, endereco, telefone, celular, numero, bairro, nome_cidade, "
        "nome_estado, cep, vincula_vendedor, ultima_compra, codigo_grupo, data_cadastro, "
        "vincula_vendedor || '-' || codigo_grupo AS chave_grupo_vendedor FROM clientes");
    db::Params p;
    // A period with just one valid date is ignored as a whole, so the list is then not filtered by
    // registration.
    if (cadastro && cadastro->completo()) {
        sql += QStringLiteral(" where data_cadastro between :De and :Ate");
        periodo(p, *cadastro);
    }
    return c.exec(sql + ordemClientes(ordem), p);
}

db::Result ConsultaVendedoresClientes(db::Connection& c, std::optional<qint64> vendedor,
                                      const std::optional<Periodo>& cadastro, OrdemRelatorio ordem) {
    // The join yields a row per customer, and DISTINCT brings that back to one per salesperson.
    // The text ends in a blank because the next condition is attached directly to it.
    QString sql = QStringLiteral("SELECT distinct v.codigo, v.nome FROM clientes c, vendedores v "
                                 "where c.vincula_vendedor > 0 and v.codigo = c.vincula_vendedor ");
    db::Params p;
    if (vendedor) {
        sql += QStringLiteral("and v.codigo = :wCOD");
        p.append({QStringLiteral("wCOD"), *vendedor});
    }
    // The same test as in ConsultaClientes, so that a salesperson appears only with a customer
    // registered in the period.
    if (cadastro && cadastro->completo()) {
        sql += QStringLiteral(" and c.data_cadastro between :De and :Ate");
        periodo(p, *cadastro);
    }
    return c.exec(
        sql + codigoOuNome(ordem, QStringLiteral(" ORDER BY V.CODIGO"), QStringLiteral(" ORDER BY V.NOME")),
        p);
}

// One row per pair of salesperson and customer group: salesperson 7 with customers in groups 3 and
// 4 gives the keys "7-3" and "7-4". The key has to be built as in ConsultaClientes, or the
// customers no longer match their heading.
db::Result ConsultaVendedoresGrupo(db::Connection& c, std::optional<qint64> vendedor) {
    QString sql = QStringLiteral(
        "SELECT distinct v.codigo, v.nome, c.codigo_grupo, v.codigo || '-' || c.codigo_grupo AS "
        "chave_grupo_vendedor "
        "FROM clientes c, vendedores v where c.vincula_vendedor >= 0 and v.codigo = c.vincula_vendedor ");
    db::Params p;
    if (vendedor) {
        sql += QStringLiteral("and v.codigo = :wCOD");
        p.append({QStringLiteral("wCOD"), *vendedor});
    }
    return c.exec(sql + QStringLiteral(" ORDER BY V.CODIGO"), p);
}

db::Result ConsultaGruposClientes(db::Connection& c, std::optional<qint64> grupo) {
    QString sql = QStringLiteral("SELECT distinct codigo, nome FROM grupos_clientes");
    db::Params p;
    if (grupo) {
        sql += QStringLiteral(" where codigo = :wCOD");
        p.append({QStringLiteral("wCOD"), *grupo});
    }
    return c.exec(sql + QStringLiteral(" ORDER BY CODIGO"), p);
}

// Only the month is compared, whatever the year. A customer without a birth date gives a null
// month and is left out.
db::Result ConsultaAniversariantes(db::Connection& c, int mes, OrdemRelatorio ordem) {
    return c.exec(
        QStringLiteral("SELECT codigo, nome, nascimento, ultima_compra, codigo_vendedor, endereco, telefone "
                       "FROM clientes where Extract(Month From nascimento) = :pMes") +
            codigoOuNome(ordem, QStringLiteral(" ORDER BY codigo"), QStringLiteral(" ORDER BY nome")),
        {{QStringLiteral("pMes"), mes}});
}

db::Result FilhosAniversariantes(db::Connection& c, const QString& estacao, int mes, OrdemRelatorio ordem) {
    const QString tabela = db::stationTable(QStringLiteral("FrmRelatorioClientes"), estacao);
    // The table lives in this session: it must not be opened again underneath.
    const db::SessionHold hold(c);
    // A table left from an earlier call in this session is accepted here and emptied by the DELETE
    // below, so its old rows do not show up again.
    c.exec(QStringLiteral("CREATE LOCAL TEMP TABLE IF NOT EXISTS %1 (codigo integer, nome varchar(45), "
                          "dependente varchar(45), nascimento date)")
               .arg(tabela));
    // Drops the table on return and on exceptions alike, after the result has been fetched. Being
    // declared after `hold`, it is destroyed first, so the drop still runs in the held session.
    // The error is caught because an exception leaving a destructor would end the program.
    struct Remove {
        db::Connection& c;
        QString tabela;
        ~Remove() {
            try {
                c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tabela));
            } catch (const db::Error&) {
                // A lost session took its temporary table with it.
            }
        }
    } remove{c, tabela};
    c.exec(QStringLiteral("DELETE FROM %1").arg(tabela));
    // Each customer and slot 1 to 4 in turn, as the rows are appended one by one.
    QString selecao;
    for (int n = 1; n <= 4; ++n) {
        if (n > 1)
            selecao += QStringLiteral(" UNION ALL ");
        // The single arg(n) replaces each %1: for n = 2 the part reads nome_dependente2 and
        // nascimento_dependente2 and yields 2 as `slot`. A customer with two dependants born in
        // the month therefore gives two rows.
        selecao +=
            QStringLiteral("SELECT codigo, nome, nome_dependente%1 AS dependente, nascimento_dependente%1 AS "
                           "nascimento, %1 AS slot FROM clientes "
                           "WHERE EXTRACT(MONTH FROM nascimento_dependente%1) = :pMes")
                .arg(n);
    }
    // `slot` serves the ordering of this insert only and is not stored in the table.
    c.exec(QStringLiteral("INSERT INTO %1 (codigo, nome, dependente, nascimento) "
                          "SELECT codigo, nome, dependente, nascimento FROM (%2) d")
                   .arg(tabela, selecao) +
               codigoOuNome(ordem, QStringLiteral(" ORDER BY codigo, slot"),
                            QStringLiteral(" ORDER BY nome, codigo, slot")),
           {{QStringLiteral("pMes"), mes}});
    // The rows all share one month, so the day decides: 5 March 2010 comes before 20 March 2001.
    return c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY EXTRACT(MONTH FROM nascimento), "
                                 "EXTRACT(DAY FROM nascimento)")
                      .arg(tabela));
}

// The IN subquery gives a customer one row however many open installments fall in the period. The
// subquery stays open until the last line closes it, so the optional customer filter has to be
// added before that.
db::Result ConsultaCartaCobranca(db::Connection& c, const Periodo& periodo, std::optional<qint64> cliente) {
    QString sql = QStringLiteral(
        "SELECT codigo, nome, endereco, bairro, nome_cidade, nome_estado, cep, numero FROM clientes "
        "WHERE codigo IN (SELECT codigo_cliente FROM receber WHERE vencimento BETWEEN :De AND :Ate "
        "AND recebido = 'N' ");
    db::Params p{{QStringLiteral("De"), periodo.de}, {QStringLiteral("Ate"), periodo.ate}};
    if (cliente) {
        sql += QStringLiteral(" AND CODIGO_CLIENTE =:nC");
        p.append({QStringLiteral("nC"), *cliente});
    }
    return c.exec(sql + QStringLiteral(" GROUP by codigo_cliente) order by NOME"), p);
}

// A station may have several rows; the one with the lowest `loja` comes first.
db::Result ConsultaEmpresaCarta(db::Connection& c, int estacao) {
    return c.exec(
        QStringLiteral("SELECT emitente_nomefantasia, emitente_cidade FROM PARAMETROS_NOTA WHERE ESTACAO =:E "
                       "ORDER BY loja"),
        {{QStringLiteral("E"), estacao}});
}

namespace {
// The joins leave out customers whose group is not registered and those without an open
// installment. The text ends inside the WHERE, so anything added next has to start with "and" or
// be a later clause.
const QString kDebitosDe = QStringLiteral(" from clientes c, grupos_clientes g, receber r "
                                          " where g.codigo = c.codigo_grupo and r.codigo_cliente = c.codigo "
                                          "and r.recebido = 'N' ");

// Extends `sql` and returns the parameter that belongs to it; without a group both stay empty of
// the filter. It has to run before the GROUP BY is appended, since it adds a WHERE condition.
db::Params filtroGrupo(QString& sql, std::optional<qint64> grupo) {
    db::Params p;
    if (grupo) {
        sql += QStringLiteral(" and c.codigo_grupo = :pCod ");
        p.append({QStringLiteral("pCod"), *grupo});
    }
    return p;
}
} // namespace

// Open installments of 50 and 30 give one row with 80 in `valor_receber`. The sum with interest
// takes `tmp_valor` as it is stored; no interest is worked out here.
db::Result ConsultaDebitosGrupo(db::Connection& c, std::optional<qint64> grupo, OrdemRelatorio ordem) {
    QString sql = QStringLiteral("select c.codigo, c.nome, c.codigo_grupo, g.nome as nome_1, sum(r.valor) as "
                                 "valor_receber, sum(r.tmp_valor) as valor_receber_juros ") +
                  kDebitosDe;
    const db::Params p = filtroGrupo(sql, grupo);
    sql += QStringLiteral(" group by c.codigo, c.nome, c.codigo_grupo, g.nome ");
    return c.exec(
        sql + codigoOuNome(ordem, QStringLiteral(" order by c.codigo "), QStringLiteral(" order by c.nome ")),
        p);
}

// Uses the same source and filter as ConsultaDebitosGrupo, so each group returned has at least one
// customer there, and no customer there lacks its group here.
db::Result ConsultaGruposDebito(db::Connection& c, std::optional<qint64> grupo) {
    QString sql = QStringLiteral("select distinct g.codigo, g.nome ") + kDebitosDe;
    const db::Params p = filtroGrupo(sql, grupo);
    return c.exec(sql + QStringLiteral(" group by g.codigo, g.nome order by g.codigo"), p);
}

// The comparison is strict: a customer who last bought on the day itself is not listed. All three
// orderings apply here, unlike in the lists that know only code and name.
db::Result ConsultaSemCompras(db::Connection& c, const QDate& dia, OrdemRelatorio ordem) {
    return c.exec(
        QStringLiteral(" select codigo, nome, telefone, ultima_compra from clientes where ultima_compra < "
                       ":Pdia and ultima_compra is not null") +
            ordemClientes(ordem),
        {{QStringLiteral("Pdia"), dia}});
}

db::Result ConsultaFichaVisita(db::Connection& c, qint64 cliente) {
    return c.exec(
        QStringLiteral("select codigo,nome,fantasia,endereco,telefone,ultima_compra,nome_vendedor from "
                       "clientes where codigo = :pcodigo"),
        {{QStringLiteral("pcodigo"), cliente}});
}

// The codes returned here are the ones to pass to ConsultaClientesDoVendedor. A code on a customer
// that has no row in `vendedores` is dropped by the join, and its customers with it.
db::Result ConsultaVendedoresExportacao(db::Connection& c) {
    return c.exec(
        QStringLiteral("select distinct c.vincula_vendedor, v.nome from clientes c, vendedores v where "
                       "vincula_vendedor > 0  and v.codigo = c.vincula_vendedor order by vincula_vendedor "));
}

db::Result ConsultaClientesDoVendedor(db::Connection& c, qint64 vendedor) {
    return c.exec(QStringLiteral("select * from clientes where vincula_vendedor = :Cod order by codigo"),
                  {{QStringLiteral("Cod"), vendedor}});
}

} // namespace tulvar::parties
