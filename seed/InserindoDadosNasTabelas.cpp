#include "seed/InserindoDadosNasTabelas.h"

#include "seed/DadosReferencia.h"

#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <functional>
#include <optional>

using tulvar::db::Connection;
using tulvar::db::identifier;

namespace tulvar::seed {

namespace {

// A PostgreSQL array literal of the values, each element quoted; a null QString is NULL. It
// crosses as one parameter value, so no value ever becomes SQL text.
QString literalArray(const QStringList& valores) {
    QString s;
    s.reserve(valores.size() * 16);
    s += u'{';
    bool primeiro = true;
    for (const QString& v : valores) {
        if (!primeiro)
            s += u',';
        primeiro = false;
        if (v.isNull()) {
            s += QStringLiteral("NULL");
            continue;
        }
        s += u'"';
        for (const QChar ch : v) {
            if (ch == u'"' || ch == u'\\')
                s += u'\\';
            s += ch;
        }
        s += u'"';
    }
    s += u'}';
    return s;
}

struct Coluna {
    QString nome;
    QString tipo; // SQL type of the column's array parameter
    QStringList valores;
};

// The whole list in one statement: INSERT … SELECT FROM unnest of one array parameter per
// column. unnest keeps the order of the list, so serial keys follow it.
void insereLista(Connection& c, const QString& tabela, const QList<Coluna>& colunas) {
    QStringList nomes, arrays;
    db::Params params;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString p = QStringLiteral("pCol%1").arg(i);
        nomes << identifier(colunas[i].nome);
        arrays << u':' + p + QStringLiteral("::") + colunas[i].tipo + QStringLiteral("[]");
        params.append({p, literalArray(colunas[i].valores)});
    }
    c.exec(QStringLiteral("INSERT INTO ") + identifier(tabela) + QStringLiteral(" (") + nomes.join(u',') +
               QStringLiteral(") SELECT * FROM unnest(") + arrays.join(QStringLiteral(", ")) + u')',
           params);
}

// Rows of the table as its probe sees them: all of them, or at most `limite`.
int sonda(Connection& c, const QString& tabela, int limite = 0) {
    const QString sql = limite > 0 ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2) AS s")
                                         .arg(identifier(tabela))
                                         .arg(limite)
                                   : QStringLiteral("SELECT count(*) FROM %1").arg(identifier(tabela));
    return int(c.exec(sql).integer(0, 0).value_or(0));
}

// Rows given their own keys do not move the key's serial sequence; set it level with the
// largest key, so the next row a user adds does not collide with a seeded one.
void nivelaSequencia(Connection& c, const QString& tabela, const QString& coluna) {
    c.exec(
        QStringLiteral(
            "SELECT setval(s.seq, s.maior) FROM (SELECT pg_get_serial_sequence(:pTabela, :pColuna) AS seq, "
            "(SELECT max(%1) FROM %2) AS maior) AS s WHERE s.seq IS NOT NULL AND s.maior IS NOT NULL")
            .arg(identifier(coluna), identifier(tabela)),
        {{QStringLiteral("pTabela"), tabela.toLower()}, {QStringLiteral("pColuna"), coluna.toLower()}});
}

// The lists need some text columns wider than the tables were first created with. The upgrade
// widens them before the seeding; where it has not (a schema the type changes have not reached
// yet), widen them here, so the list fits. A column already as wide or wider is left alone.
void alargaColuna(Connection& c, const QString& tabela, const QString& coluna, int tamanho) {
    const auto r = c.exec(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                         "WHERE table_schema = current_schema() AND table_name = :pTabela "
                                         "AND column_name = :pColuna"),
                          {{QStringLiteral("pTabela"), tabela}, {QStringLiteral("pColuna"), coluna}});
    const auto atual = r.isEmpty() ? std::nullopt : r.integer(0, 0);
    if (atual && *atual < tamanho)
        c.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE character varying(%3)")
                   .arg(identifier(tabela), identifier(coluna))
                   .arg(tamanho));
}

void insereCodigos(Connection& c, const QString& tabela, const QString& chave, const QString& texto,
                   const QList<Codigo>& lista) {
    Coluna k{chave, QStringLiteral("integer"), {}}, t{texto, QStringLiteral("varchar"), {}},
        v{QStringLiteral("valor"), QStringLiteral("integer"), {}};
    for (const Codigo& r : lista) {
        k.valores << QString::number(r.codigo);
        t.valores << r.texto;
        v.valores << QString::number(r.valor);
    }
    insereLista(c, tabela, {k, t, v});
    nivelaSequencia(c, tabela, chave);
}

// Status rows: the code and its text; the ID comes from the serial.
void insereSituacoes(Connection& c, const QString& tabela, const QList<Codigo>& lista) {
    Coluna k{QStringLiteral("codigo"), QStringLiteral("integer"), {}},
        t{QStringLiteral("situacao"), QStringLiteral("varchar"), {}};
    for (const Codigo& r : lista) {
        k.valores << QString::number(r.codigo);
        t.valores << r.texto;
    }
    insereLista(c, tabela, {k, t});
}

void inserePaises(Connection& c) {
    Coluna k{QStringLiteral("codigo"), QStringLiteral("integer"), {}},
        n{QStringLiteral("nome"), QStringLiteral("varchar"), {}};
    for (const Pais& p : Paises()) {
        k.valores << QString::number(p.codigo);
        n.valores << p.nome;
    }
    insereLista(c, QStringLiteral("paises"), {k, n});
}

void insereCest(Connection& c) {
    Coluna k{QStringLiteral("cest"), QStringLiteral("varchar"), {}},
        n{QStringLiteral("ncm"), QStringLiteral("varchar"), {}},
        d{QStringLiteral("descricao"), QStringLiteral("varchar"), {}};
    for (const Cest& r : Cests()) {
        k.valores << r.cest;
        n.valores << r.ncm;
        d.valores << r.descricao;
    }
    insereLista(c, QStringLiteral("tab_cest"), {k, n, d});
}

// Each unit of the list that no row has yet (compared by its abbreviation, whatever the row's
// name or code), in the list's order, with its code from the serial.
void insereUnidades(Connection& c) {
    alargaColuna(c, QStringLiteral("unidade_medida"), QStringLiteral("un"), 3);
    QStringList un, nome;
    for (const Unidade& u : UnidadesMedida()) {
        un << u.un;
        nome << u.nome;
    }
    c.exec(QStringLiteral("INSERT INTO unidade_medida (un, nome) SELECT u.un, u.nome FROM "
                          "unnest(:pUn::varchar[], :pNome::varchar[]) WITH ORDINALITY AS u(un, nome, ordem) "
                          "WHERE NOT EXISTS (SELECT m.codigo FROM unidade_medida m WHERE m.un = u.un) "
                          "ORDER BY u.ordem"),
           {{QStringLiteral("pUn"), literalArray(un)}, {QStringLiteral("pNome"), literalArray(nome)}});
}

// Every number from 1 to the last that the table lacks, in one statement. Adding only the
// missing ones keeps the table a run without gaps and without a duplicate, whatever rows were
// lost.
void insereNumeros(Connection& c) {
    c.exec(
        QStringLiteral("INSERT INTO numeros (numero) SELECT g FROM generate_series(1, :pMaior::integer) AS g "
                       "WHERE NOT EXISTS (SELECT 1 FROM numeros n WHERE n.numero = g) ORDER BY g"),
        {{QStringLiteral("pMaior"), kMaiorNumero}});
}

void insereCidades(Connection& c) {
    Coluna uf{QStringLiteral("codigo_estado"), QStringLiteral("integer"), {}},
        sigla{QStringLiteral("sigla_estado"), QStringLiteral("varchar"), {}},
        nomeUf{QStringLiteral("nome_uf"), QStringLiteral("varchar"), {}},
        codigo{QStringLiteral("codigo_cidade"), QStringLiteral("varchar"), {}},
        nome{QStringLiteral("nome_cidade"), QStringLiteral("varchar"), {}};
    for (const Cidade& m : Cidades()) {
        uf.valores << QString::number(m.codigoEstado);
        sigla.valores << m.siglaEstado;
        nomeUf.valores << m.nomeUf;
        codigo.valores << m.codigoCidade;
        nome.valores << m.nomeCidade;
    }
    insereLista(c, QStringLiteral("cidades"), {uf, sigla, nomeUf, codigo, nome});
}

// The table is replaced by the whole list; in the same transaction, so a rejected list leaves
// the rows that were there.
void substituiCfop(Connection& c) {
    alargaColuna(c, QStringLiteral("cfop"), QStringLiteral("descricao"), 400);
    c.exec(QStringLiteral("DELETE FROM cfop"));
    Coluna k{QStringLiteral("cfop"), QStringLiteral("numeric"), {}},
        d{QStringLiteral("descricao"), QStringLiteral("varchar"), {}};
    for (const Cfop& r : Cfops()) {
        k.valores << QString::number(r.cfop);
        d.valores << r.descricao;
    }
    insereLista(c, QStringLiteral("cfop"), {k, d});
}

// The sale profile, in the eighteen columns the table is created with; the columns added later
// keep their defaults.
void inserePerfilVenda(Connection& c) {
    const PerfilFiscal& p = PerfilVenda();
    c.exec(QStringLiteral(
               "INSERT INTO configuracao_cfop (codigo, cfop, descricao_cfop, cst_icms, descricao_icms, "
               "cst_ipi, descricao_ipi, cst_pis, descricao_pis, cst_cofins, descricao_cofins, icms, ipi, "
               "pis, cofins, reducao, icms_subst, porc_subst) VALUES (:pCodigo, :pCfop, :pDescricaoCfop, "
               ":pCstIcms, :pDescricaoIcms, :pCstIpi, :pDescricaoIpi, :pCstPis, :pDescricaoPis, "
               ":pCstCofins, :pDescricaoCofins, 0, 0, 0, 0, 0, 0, 0)"),
           {{QStringLiteral("pCodigo"), p.codigo},
            {QStringLiteral("pCfop"), p.cfop},
            {QStringLiteral("pDescricaoCfop"), p.descricaoCfop},
            {QStringLiteral("pCstIcms"), p.cstIcms},
            {QStringLiteral("pDescricaoIcms"), p.descricaoIcms},
            {QStringLiteral("pCstIpi"), p.cstIpi},
            {QStringLiteral("pDescricaoIpi"), p.descricaoIpi},
            {QStringLiteral("pCstPis"), p.cstPis},
            {QStringLiteral("pDescricaoPis"), p.descricaoPis},
            {QStringLiteral("pCstCofins"), p.cstCofins},
            {QStringLiteral("pDescricaoCofins"), p.descricaoCofins}});
    nivelaSequencia(c, QStringLiteral("configuracao_cfop"), QStringLiteral("codigo"));
}

struct Tabela {
    QString nome;
    // What the probe must find for the table to be filled.
    std::function<bool(Connection&)> precisa;
    std::function<void(Connection&)> preenche;
};

bool vazia(Connection& c, const QString& t) {
    return sonda(c, t, 5) == 0;
}

const QList<Tabela>& tabelas() {
    static const QList<Tabela> lista = {
        {QStringLiteral("PAISES"), [](Connection& c) { return vazia(c, QStringLiteral("paises")); },
         inserePaises},
        {QStringLiteral("TIPO_DOCUMENTO"),
         [](Connection& c) { return vazia(c, QStringLiteral("tipo_documento")); },
         [](Connection& c) {
             insereCodigos(c, QStringLiteral("tipo_documento"), QStringLiteral("pk"),
                           QStringLiteral("documento"), TiposDocumento());
         }},
        {QStringLiteral("TIPO_PERDA"), [](Connection& c) { return vazia(c, QStringLiteral("tipo_perda")); },
         [](Connection& c) {
             insereCodigos(c, QStringLiteral("tipo_perda"), QStringLiteral("codigo"), QStringLiteral("perda"),
                           TiposPerda());
         }},
        {QStringLiteral("TIPO_RECEITA"),
         [](Connection& c) { return vazia(c, QStringLiteral("tipo_receita")); },
         [](Connection& c) {
             insereCodigos(c, QStringLiteral("tipo_receita"), QStringLiteral("codigo"),
                           QStringLiteral("receita"), TiposReceita());
         }},
        {QStringLiteral("TAB_CEST"), [](Connection& c) { return vazia(c, QStringLiteral("tab_cest")); },
         insereCest},
        {QStringLiteral("SITUACAO"), [](Connection& c) { return vazia(c, QStringLiteral("situacao")); },
         [](Connection& c) { insereSituacoes(c, QStringLiteral("situacao"), SituacoesOs()); }},
        // Receives its three rows again while it has fewer than three, beside those there.
        {QStringLiteral("SITUACAO_SERVICO"),
         [](Connection& c) { return sonda(c, QStringLiteral("situacao_servico")) < 3; },
         [](Connection& c) { insereSituacoes(c, QStringLiteral("situacao_servico"), SituacoesServico()); }},
        // Completed with its missing units while it has fewer than ten rows.
        {QStringLiteral("UNIDADE_MEDIDA"),
         [](Connection& c) { return sonda(c, QStringLiteral("unidade_medida"), 10) < 10; }, insereUnidades},
        {QStringLiteral("NUMEROS"),
         [](Connection& c) { return sonda(c, QStringLiteral("numeros")) < kMaiorNumero; }, insereNumeros},
        {QStringLiteral("CIDADES"), [](Connection& c) { return vazia(c, QStringLiteral("cidades")); },
         insereCidades},
        // With seven rows or more the table is the users' own and stays as it is.
        {QStringLiteral("CFOP"), [](Connection& c) { return sonda(c, QStringLiteral("cfop"), 8) <= 6; },
         substituiCfop},
        {QStringLiteral("configuracao_cfop"),
         [](Connection& c) { return vazia(c, QStringLiteral("configuracao_cfop")); }, inserePerfilVenda},
    };
    return lista;
}

} // namespace

QStringList TabelasSemeadas() {
    QStringList nomes;
    for (const Tabela& t : tabelas())
        nomes << t.nome;
    return nomes;
}

bool SemeiaTabela(Connection& conexao, const QString& tabela) {
    for (const Tabela& t : tabelas()) {
        if (t.nome.compare(tabela, Qt::CaseInsensitive) != 0)
            continue;
        // Read committed: once the lock is ours, the probe sees what another station that
        // held it before has committed. The lock lets readers through and keeps writers and a
        // second seeding out until the table is done.
        db::Transaction tr(conexao, db::Isolation::ReadCommitted);
        tr.lock({t.nome}, QStringLiteral("SHARE ROW EXCLUSIVE"));
        const bool precisa = t.precisa(conexao);
        if (precisa)
            t.preenche(conexao);
        tr.commit();
        return precisa;
    }
    throw db::Error(QStringLiteral("Tabela sem dados de referência: %1").arg(tabela), QString());
}

} // namespace tulvar::seed

void InserindoDadosNasTabelas(tulvar::db::Connection& conexao, QLabel* lblinf, QProgressBar* progresso) {
    if (progresso) {
        progresso->setRange(0, 100);
        progresso->setValue(0);
        progresso->repaint();
    }
    if (lblinf) {
        lblinf->setText(QStringLiteral("Inserindo Registros Necessários..."));
        lblinf->repaint();
    }
    for (const QString& tabela : tulvar::seed::TabelasSemeadas())
        tulvar::seed::SemeiaTabela(conexao, tabela);
    if (progresso) {
        progresso->setValue(90);
        progresso->repaint();
        // Long enough for the eye to see the step end before the next caption replaces it.
        QThread::msleep(200);
    }
}
