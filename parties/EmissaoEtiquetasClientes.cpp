/*
 * Loads customers into an editable label list and prints such a list on adhesive sheets. Loading
 * picks one of several queries and turns its rows into label structs. Printing writes blank labels
 * and the list to a scratch table, reads the rows marked for printing back in order, binds them to
 * a report laid out from fixed sheet measures, and hands that report to the caller's function. The
 * column count of the model drives both the number of blanks and the layout, so the two must
 * agree.
 */
#include "parties/EmissaoEtiquetasClientes.h"

#include "catalogue/EtiquetasFolha.h"
#include "shell/funcoes_sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tulvar::report;

namespace tulvar::parties {

namespace {
// PostgreSQL folds unquoted names to lower case, so Endereco and Numero come back as the endereco
// and numero that linhas() asks for.
const QString kColunas =
    QStringLiteral("codigo, nome, Endereco, Numero, bairro, nome_cidade, nome_estado, cep");

// Sheet measures in millimetres, apart from the font size: the width of the whole label region,
// the gap between columns, the label height, the width and left offset of the text, and the top of
// each of the four text lines within the label.
struct Modelo {
    double regiao, intervalo, altura, largura, esquerda;
    double linhas[4];
    double fonte;
};
// The index is the model number: 0 has two columns, 1 has three.
const Modelo kModelos[2] = {
    {195.0, 7.0, 34.5, 86.4, 3.4, {5.6, 12.3, 17.5, 23.4}, 10},
    {206.1, 2.0, 25.0, 62.5, 1.0, {1.8, 7.1, 12.3, 17.6}, 9},
};

// Keeps the order of the query. Imprimir is not read, so each loaded row starts with the struct's
// default "S".
QList<EtiquetaCliente> linhas(const db::Result& r) {
    QList<EtiquetaCliente> l;
    for (int i = 0; i < r.rows(); ++i) {
        EtiquetaCliente e;
        e.Codigo = r.integer(i, QStringLiteral("codigo")).value_or(0);
        e.Cliente = r.text(i, QStringLiteral("nome"));
        e.endereco = r.text(i, QStringLiteral("endereco"));
        e.numero = r.text(i, QStringLiteral("numero"));
        e.bairro = r.text(i, QStringLiteral("bairro"));
        e.cidade = r.text(i, QStringLiteral("nome_cidade"));
        e.estado = r.text(i, QStringLiteral("nome_estado"));
        e.cep = r.text(i, QStringLiteral("cep"));
        l << e;
    }
    return l;
}
} // namespace

QList<EtiquetaCliente> CarregaEtiquetasClientes(db::Connection& c, FiltroEtiquetas filtro,
                                                std::optional<qint64> cliente, int mes,
                                                std::optional<qint64> departamento) {
    const QString base = QStringLiteral("select ") + kColunas + QStringLiteral(" from clientes");
    // A chosen customer wins over the filter, which is then ignored along with the month and the
    // department.
    if (cliente)
        return linhas(
            c.exec(base + QStringLiteral(" where codigo = :cCod"), {{QStringLiteral("cCod"), *cliente}}));
    switch (filtro) {
    case FiltroEtiquetas::Todos:
        return linhas(c.exec(base));
    case FiltroEtiquetas::Aniversariantes:
        return linhas(c.exec(base + QStringLiteral(" where nascimento is not null and "
                                                   "EXTRACT(MONTH FROM nascimento) = :nMes"),
                             {{QStringLiteral("nMes"), mes}}));
    // The subquery only tests membership, so a customer with five overdue installments still gets
    // one label.
    case FiltroEtiquetas::ContasEmAtraso:
        return linhas(
            c.exec(base + QStringLiteral(" where codigo in (select distinct codigo_cliente from receber "
                                         "where recebido = 'N' and vencimento < current_date) "
                                         "order by codigo")));
    // Leaves the switch for the query below it, which is this filter's own.
    case FiltroEtiquetas::ReceitasFixas:
        break;
    }
    // The joins yield a row for each pairing of installment and contract: three installments and
    // two contracts make six rows, which distinct reduces to one label. The installment may be
    // paid or open. Without a department the search uses 0.
    return linhas(c.exec(
        QStringLiteral("select distinct c.codigo, c.nome, c.Endereco, c.Numero, c.bairro, c.nome_cidade, "
                       "c.nome_estado, c.cep from clientes c, receber r, receitasfixas f where "
                       "c.codigo = r.codigo_cliente and c.codigo = f.codigo_cliente and "
                       "f.codigo_departamento = :pSetor and f.ativo = 'S' order by c.nome"),
        {{QStringLiteral("pSetor"), departamento.value_or(0)}}));
}

// A model other than 1 counts as the two-column sheet, the same rule that picks the row of
// kModelos.
int ColunasModeloEtiqueta(int modelo) {
    return modelo == 1 ? 3 : 2;
}

Report RelatorioEmissaoEtiquetaClientes(int modelo, double margemEsquerdaMm, double margemSuperiorMm,
                                        const QString& titulo) {
    const Modelo& m = kModelos[modelo == 1 ? 1 : 0];
    const int colunas = ColunasModeloEtiqueta(modelo);
    Report r(!titulo.isEmpty() ? titulo
             : modelo == 1     ? QStringLiteral("RelatorioEmissaoEtiquetaClientes2")
                               : QStringLiteral("RelatorioEmissaoEtiquetaCliente"));
    PageLayout& p = r.addPage(PageSize::a4());
    // The right margin takes what the region leaves of the 210 mm page: with model 0 and a left
    // margin of 5, 210 - 5 - 195 = 10. A left margin above 15 would make it negative, so it stops
    // at 0.
    p.margins =
        Margins{margemEsquerdaMm, margemSuperiorMm, std::max(0.0, 210 - margemEsquerdaMm - m.regiao), 0};
    const FontSpec fonte{QStringLiteral("Times New Roman"), m.fonte, false, false};
    // Tested on all four lines, since the address lines join their fields with fixed commas and
    // dashes that would otherwise show on a blank label.
    const auto comNome = [](const Context& c) { return !c.text(QStringLiteral("nome")).trimmed().isEmpty(); };
    const Expr textos[4] = {
        field(QStringLiteral("nome")),
        field(QStringLiteral("endereco")),
        field(QStringLiteral("bairro")) + lit(QStringLiteral(", ")) + field(QStringLiteral("numero")),
        field(QStringLiteral("nome_cidade")) + lit(QStringLiteral(" - ")) +
            field(QStringLiteral("nome_estado")) + lit(QStringLiteral(" - ")) + field(QStringLiteral("cep")),
    };
    Band etiqueta(m.altura);
    for (int i = 0; i < 4; ++i)
        etiqueta << text(textos[i], m.esquerda, m.linhas[i], m.largura, 5).font(fonte).visibleIf(comNome);
    // The gaps come out of the region before it is divided: model 0 gives (195 - 7) / 2 = 94 per
    // label, and the next column starts 94 + 7 = 101 further on.
    const double largura = (m.regiao - m.intervalo * (colunas - 1)) / colunas;
    p.add(DataBand(QStringLiteral("tabela")).withDetail(etiqueta).across(colunas, largura + m.intervalo));
    return r;
}

void ImprimeEmissaoEtiquetaClientes(db::Connection& c, const QList<EtiquetaCliente>& lista, int modelo,
                                    int linha, int coluna, double margemEsquerdaMm, double margemSuperiorMm,
                                    const std::function<void(Report&)>& executa, const QString& titulo) {
    const QString tabela = TabelaTempZeosPG(
        QStringLiteral(
            "PK SERIAL PRIMARY KEY, codigo INTEGER, nome VARCHAR(45), Endereco VARCHAR(45), "
            "Numero VARCHAR(45), bairro VARCHAR(45), nome_cidade VARCHAR(45), nome_estado VARCHAR(2), "
            "cep varchar(9), IMPRIMIR varchar(1) DEFAULT 'S'"),
        c);
    // Drops the table when the function ends, also when the insert or the print throws. The catch
    // is needed because an exception leaving a destructor ends the program. It refers to tabela,
    // so it must be declared after it.
    struct Apaga {
        db::Connection& c;
        const QString& t;
        ~Apaga() {
            try {
                c.exec(QStringLiteral("drop table if exists ") + db::identifier(t));
            } catch (
                ...) { // a lost connection takes nothing of it with it: the next print picks another name
            }
        }
    } apaga{c, tabela};
    // The blank labels first, then the list: one statement, the rows as one JSON parameter.
    QJsonArray rows;
    // The blank rows carry only the print mark. Their other fields arrive as null, so they take up
    // a label position but show no text.
    const int brancos = EtiquetasEmBranco(linha, coluna, ColunasModeloEtiqueta(modelo));
    for (int i = 0; i < brancos; ++i)
        rows.append(QJsonObject{{QStringLiteral("imprimir"), QStringLiteral("S")}});
    // Texts are cut to the widths of the scratch table's columns, since PostgreSQL refuses a
    // longer value and the whole insert would fail. Rows marked "N" go in too and are left out by
    // the select below.
    for (const EtiquetaCliente& e : lista)
        rows.append(QJsonObject{{QStringLiteral("codigo"), e.Codigo},
                                {QStringLiteral("nome"), e.Cliente.left(45)},
                                {QStringLiteral("endereco"), e.endereco.left(45)},
                                {QStringLiteral("numero"), e.numero.left(45)},
                                {QStringLiteral("bairro"), e.bairro.left(45)},
                                {QStringLiteral("nome_cidade"), e.cidade.left(45)},
                                {QStringLiteral("nome_estado"), e.estado.left(2)},
                                {QStringLiteral("cep"), e.cep.left(9)},
                                {QStringLiteral("imprimir"), e.Imprimir}});
    // WITH ORDINALITY numbers the JSON array's elements as n, and inserting by n makes the serial
    // pk follow the list, blanks first. The later order by pk depends on this. ROWS FROM is there
    // because PostgreSQL does not take a column definition list directly together with WITH
    // ORDINALITY.
    c.exec(
        QStringLiteral(
            "insert into %1 (codigo, nome, Endereco, Numero, bairro, nome_cidade, nome_estado, cep, "
            "imprimir) select codigo, nome, endereco, numero, bairro, nome_cidade, nome_estado, cep, "
            "imprimir from ROWS FROM (json_to_recordset(CAST(:linhas AS json)) AS (codigo integer, "
            "nome varchar, endereco varchar, numero varchar, bairro varchar, nome_cidade varchar, "
            "nome_estado varchar, cep varchar, imprimir varchar)) WITH ORDINALITY AS x(codigo, nome, "
            "endereco, numero, bairro, nome_cidade, nome_estado, cep, imprimir, n) order by n")
            .arg(db::identifier(tabela)),
        {{QStringLiteral("linhas"), QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))}});
    Report r = RelatorioEmissaoEtiquetaClientes(modelo, margemEsquerdaMm, margemSuperiorMm, titulo);
    r.bind(
        QStringLiteral("tabela"),
        c.exec(
            QStringLiteral("select * from %1 where imprimir = 'S' order by pk").arg(db::identifier(tabela))));
    // Runs while the scratch table still exists; the drop follows on return.
    executa(r);
}

} // namespace tulvar::parties
