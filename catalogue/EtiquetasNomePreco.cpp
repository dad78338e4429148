/*
 * Builds and prints product name and price labels from a work table of the station: rows are
 * inserted, read back in order, repeated by their copies and handed to the report. The model
 * number ties the steps together. It is an index into ModelosNomePreco and also chooses the
 * pieces, the name split, the parameters and the margins, so reordering or adding a model touches
 * all of these places. The table has to be created before rows go in, and
 * ImprimeEtiquetasNomePreco empties it once the report has run. The caller decides through a
 * callback where the report goes.
 */
#include "catalogue/EtiquetasNomePreco.h"

#include "catalogue/RelatorioEtiquetas.h"
#include "platform/report/DataSource.h"

#include <memory>

using namespace tulvar::report;
using tulvar::Decimal;
using tulvar::db::Connection;

Decimal PrecoEtiquetaProduto(const Decimal& precoVista, const std::optional<Decimal>& precoPromocao,
                             const std::optional<QDate>& inicio, const std::optional<QDate>& fim,
                             const QDate& hoje) {
    // Year 1 replaces a missing or invalid date at either end. A promotion without a start is
    // therefore open at the beginning, while one without an end never covers today: with start 1
    // May and no end, today <= 1 January of year 1 fails and the cash price is returned.
    const QDate cedo(1, 1, 1);
    const QDate i = inicio && inicio->isValid() ? *inicio : cedo;
    const QDate f = fim && fim->isValid() ? *fim : cedo;
    if (i <= hoje && hoje <= f)
        return precoPromocao.value_or(Decimal());
    return precoVista;
}

// The list has three entries whatever the name's length, because mid() past the end gives an empty
// string. With 45 / 30 / 15 a name of 50 characters gives 45 characters, 5 characters and an empty
// part; characters beyond a + b + c are dropped.
QStringList PartesNome(const QString& nome, int a, int b, int c) {
    return {nome.mid(0, a), nome.mid(a, b), nome.mid(a + b, c)};
}

// The position in this list is the model number that pecasDoModelo, LinhasImpressaoNomePreco and
// RelatorioNomePreco test, so entries must keep their places. The column count sets the label and
// page width, and the project name up to its first dot is passed on to the report. Two models
// share a project name, so it does not identify a model.
const QList<ModeloNomePreco>& ModelosNomePreco() {
    static const QList<ModeloNomePreco> m = {
        {QStringLiteral("[Argox]- Sem Código de Barras - 2 Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePreco.rav"), 2},
        {QStringLiteral("[Argox]- Com Código de Barras - 2 Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra.rav"), 2},
        {QStringLiteral("[Argox]- Sem Código de Barras - 3 Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra2.rav"), 3},
        {QStringLiteral("[Zebra]- Com Código de Barras 2 -  Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra3.rav"), 2},
        {QStringLiteral("[Argox]- Com Código de Barras 1 Coluna"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra4.rav"), 1},
        {QStringLiteral("[Argox]- Com Código de Barras 2 Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra5.rav"), 2},
        {QStringLiteral("[Argox]- Com Código de Barras 3 Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra.rav"), 3},
        {QStringLiteral("[Argox]- Com Código de Barras 2 Colunas - Sem Preço"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra7.rav"), 2},
        {QStringLiteral("[Argox]- Sem Código de Barras 1 Coluna"),
         QStringLiteral("ImpEtiquetasProdutosNomePreco1Coluna.rav"), 1},
        {QStringLiteral("[Bematech]- Com Código de Barras 1 Coluna"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra8.rav"), 1},
        {QStringLiteral("[Argox]- Com Código de Barras 2 Colunas Sem Nome Empresa"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra10.rav"), 2},
        {QStringLiteral("[Zebra]- Com Código de Barras 3 -  Colunas"),
         QStringLiteral("ImpEtiquetasProdutosNomePrecoCodBarra9.rav"), 3},
    };
    return m;
}

// Model 11 also prints the messages, but it answers false here; RelatorioNomePreco adds it by its
// own test.
bool ModeloTemMensagem(int modelo) {
    return modelo == 2 || modelo == 3;
}

QString TabelaEtiquetasNomePreco(const QString& estacao) {
    return tulvar::db::stationTable(QStringLiteral("FrmImpEtiquetasProdutosNomePreco"), estacao);
}

// The widths 45, 30 and 15 are the ones InsereEtiquetaNomePreco cuts to and PartesNomeDigitado
// splits by, so they have to change together.
void CriaTabelaEtiquetasNomePreco(Connection& conexao, const QString& tabela) {
    conexao.exec(QStringLiteral("drop table if exists ") + tabela);
    conexao.exec(
        QStringLiteral("create table ") + tabela +
        QStringLiteral(
            " (codigo bigint, nome varchar(45), nome2 varchar(30), nome3 varchar(15), qtd_copias integer, "
            "preco numeric(14,2))"));
}

void ApagaTabelaEtiquetasNomePreco(Connection& conexao, const QString& tabela) noexcept {
    // The function is noexcept, so an exception leaving it would end the program; the catch-all is
    // what lets a failed drop pass.
    try {
        conexao.exec(QStringLiteral("drop table if exists ") + tabela);
    } catch (...) { // closing: nothing to tell
    }
}

// The names are cut to the column widths because PostgreSQL refuses a text longer than its varchar
// instead of shortening it.
void InsereEtiquetaNomePreco(Connection& conexao, const QString& tabela, const ItemNomePreco& i) {
    conexao.exec(
        QStringLiteral("insert into ") + tabela +
            QStringLiteral(" (codigo, nome, nome2, nome3, qtd_copias, preco) values (:pCod, :pNome, :pNome2, "
                           ":pNome3, :pQtd, :pPreco)"),
        {{QStringLiteral("pCod"), i.codigo},
         {QStringLiteral("pNome"), i.nome.left(45)},
         {QStringLiteral("pNome2"), i.nome2.left(30)},
         {QStringLiteral("pNome3"), i.nome3.left(15)},
         {QStringLiteral("pQtd"), i.qtd_copias},
         {QStringLiteral("pPreco"), QVariant::fromValue(i.preco)}});
}

QList<ItemNomePreco> LeEtiquetasNomePreco(Connection& conexao, const QString& tabela) {
    // The table has no sequence column, so the physical row position, ctid, gives the order in
    // which the rows were added. An update of a row would write it at a new position and could
    // move it in the list.
    const tulvar::db::Result r =
        conexao.exec(QStringLiteral("select * from ") + tabela + QStringLiteral(" order by ctid"));
    QList<ItemNomePreco> l;
    for (int i = 0; i < r.rows(); ++i) {
        ItemNomePreco e;
        e.codigo = r.integerOr(i, QStringLiteral("codigo"), 0);
        e.nome = r.text(i, QStringLiteral("nome"));
        e.nome2 = r.text(i, QStringLiteral("nome2"));
        e.nome3 = r.text(i, QStringLiteral("nome3"));
        e.qtd_copias = int(r.integerOr(i, QStringLiteral("qtd_copias"), 0));
        e.preco = r.decimalOr(i, QStringLiteral("preco"));
        l << e;
    }
    return l;
}

QList<ItemNomePreco> LinhasImpressaoNomePreco(const QList<ItemNomePreco>& lista, int modelo) {
    QList<ItemNomePreco> out;
    for (const ItemNomePreco& i : lista) {
        ItemNomePreco p = i;
        // Model 8 splits the first name column again at 35 characters, and the stored nome2 and
        // nome3 do not reach its label. A nome of 40 characters becomes 35 in nome and 5 in nome2.
        if (modelo == 8) {
            p.nome = i.nome.left(35);
            p.nome2 = i.nome.mid(35);
            p.nome3.clear();
        } else {
            p.nome = i.nome.left(45);
            p.nome2 = i.nome2.left(30);
            p.nome3 = i.nome3.left(15);
        }
        // A row is repeated once for each copy, so the report needs no notion of copies; a count
        // of 0 or less adds nothing.
        for (int k = 0; k < i.qtd_copias; ++k)
            out << p;
    }
    return out;
}

namespace {
// The building blocks that the models combine. Several show the same field and differ only in
// weight or alignment.
enum Peca {
    Preco,
    PrecoCentro,
    PrecoDireita,
    PrecoSemMoeda,
    Nome,
    NomeNegrito,
    NomeNegritoCentro,
    Nome2,
    Nome3Negrito,
    NomeInteiro,
    Empresa,
    Mensagens,
    I2of5,
    Code128
};

// Turns a block into a report piece. Fields are taken from the columns of the view "tabela", while
// the company and message blocks read parameters, which RelatorioNomePreco has to set for the
// models that use them.
PecaEtiqueta peca(Peca p) {
    const QString preco = QStringLiteral("preco");
    switch (p) {
    case Preco:
        return PecaEtiqueta::texto(precoEtiqueta(preco, true), true);
    case PrecoCentro:
        return PecaEtiqueta::texto(precoEtiqueta(preco, true), true, Align::Center);
    case PrecoDireita:
        return PecaEtiqueta::texto(precoEtiqueta(preco, true), false, Align::Right);
    case PrecoSemMoeda:
        return PecaEtiqueta::texto(precoEtiqueta(preco, false), true, Align::Center);
    case Nome:
        return PecaEtiqueta::texto(field(QStringLiteral("nome")));
    case NomeNegrito:
        return PecaEtiqueta::texto(field(QStringLiteral("nome")), true);
    case NomeNegritoCentro:
        return PecaEtiqueta::texto(field(QStringLiteral("nome")), true, Align::Center);
    case Nome2:
        return PecaEtiqueta::texto(field(QStringLiteral("nome2")));
    case Nome3Negrito:
        return PecaEtiqueta::texto(field(QStringLiteral("nome3")), true);
    // The name's three columns are joined again here, so a name split by PartesNome prints as one
    // text.
    case NomeInteiro:
        return PecaEtiqueta::texto(field(QStringLiteral("nome")) + field(QStringLiteral("nome2")) +
                                       field(QStringLiteral("nome3")),
                                   true)
            .quebrando(8);
    case Empresa:
        return PecaEtiqueta::texto(param(QStringLiteral("Pempresa")), false, Align::Center);
    case Mensagens:
        return PecaEtiqueta::texto(param(QStringLiteral("pMensagem")) + lit(QStringLiteral(" ")) +
                                   param(QStringLiteral("pMensagem2")) + lit(QStringLiteral(" ")) +
                                   param(QStringLiteral("pMensagem3")))
            .quebrando(8);
    case I2of5:
        return PecaEtiqueta::barras(Symbology::Interleaved2of5, field(QStringLiteral("codigo")));
    case Code128:
        return PecaEtiqueta::barras(Symbology::Code128, field(QStringLiteral("codigo")));
    }
    return {};
}

// A model given Mensagens or Empresa here needs the matching branch in RelatorioNomePreco:
// messages are set for 2, 3 and 11, the company for 5 to 10. A number outside the list falls to
// the default and prints the name alone.
QList<Peca> pecasDoModelo(int modelo) {
    switch (modelo) {
    case 0:
        return {Preco, Nome, Nome2, Nome3Negrito};
    case 1:
        return {PrecoCentro, Nome, Nome2, Code128};
    case 2:
        return {Preco, Nome, Nome2, Mensagens, I2of5};
    case 3:
    case 11:
        return {PrecoCentro, Nome, Nome2, I2of5, Mensagens};
    case 4:
    case 9:
        return {Code128, NomeInteiro, PrecoDireita};
    case 5:
        return {NomeNegritoCentro, Empresa, PrecoCentro, I2of5};
    case 6:
        return {NomeNegrito, Empresa, PrecoCentro, I2of5};
    case 7:
        return {NomeNegritoCentro, Empresa, I2of5};
    case 8:
        return {PrecoSemMoeda, Nome, Nome2};
    case 10:
        return {NomeNegritoCentro, PrecoCentro, I2of5};
    default:
        return {Nome};
    }
}
} // namespace

Report RelatorioNomePreco(int modelo, const QList<ItemNomePreco>& linhas, const ParametrosNomePreco& p) {
    // value() gives a default entry for a number out of range, with an empty project and one
    // column, instead of failing.
    const ModeloNomePreco m = ModelosNomePreco().value(modelo);
    GeometriaEtiqueta g;
    g.colunas = std::max(1, m.colunas);
    // One, two or three columns give labels of 100, 50 or 34 mm.
    g.larguraMm = g.colunas == 1 ? 100 : (g.colunas == 2 ? 50 : 34);
    g.alturaMm = 30;
    g.fonte = 7;
    // The page is all columns plus 10 mm wide and ten labels of 30 mm high: three columns give 34
    // x 3 + 10 = 112 by 300 mm.
    g.pagina = PageSize::mm(g.larguraMm * g.colunas + 10, 30 * 10);
    double topo = p.topo, esquerda = p.esquerda;
    if (modelo == 2)
        esquerda = 0;
    // The fixed place replaces whatever the caller asked for; 0.2 inch becomes 5.08 mm below.
    if (modelo == 9) {
        topo = 0.2;
        esquerda = 0;
    }
    QList<PecaEtiqueta> pecas;
    for (Peca pc : pecasDoModelo(modelo))
        pecas << peca(pc);
    // The margins arrive in inches and the report takes millimetres, hence the factor 25.4. The
    // view name given here must be the one bound at the end.
    Report r = RelatorioEtiquetas(m.projeto.section(u'.', 0, 0), QStringLiteral("tabela"), g, pecas,
                                  esquerda * 25.4, topo * 25.4);
    // value() on the message list gives an empty string for an absent line, so fewer than three
    // messages are accepted.
    if (ModeloTemMensagem(modelo) || modelo == 11) {
        r.setParam(QStringLiteral("pMensagem"), p.mensagens.value(0));
        r.setParam(QStringLiteral("pMensagem2"), p.mensagens.value(1));
        r.setParam(QStringLiteral("pMensagem3"), p.mensagens.value(2));
        r.setParam(QStringLiteral("Plogo"), p.logo);
        // The picture is added to the detail of the first data band, so it repeats with the
        // labels. It starts 12 mm before the right edge and is 10 mm wide: on a 34 mm label it
        // runs from 22 to 32 mm.
        if (!p.logo.isEmpty()) // the logo in the label's top right corner
            r.pages().first().body.first().data->detail
                << image(param(QStringLiteral("Plogo")), g.larguraMm - 12, 1, 10, 10);
    } else if (modelo >= 5) {
        r.setParam(QStringLiteral("Pempresa"), p.empresa);
    }
    // The values added below are matched to these columns by position, so both lists must keep the
    // same order.
    auto fonte = std::make_shared<TableSource>(
        QStringList{QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("nome2"),
                    QStringLiteral("nome3"), QStringLiteral("qtd_copias"), QStringLiteral("preco")});
    for (const ItemNomePreco& i : linhas)
        fonte->addRow({i.codigo, i.nome, i.nome2, i.nome3, i.qtd_copias, QVariant::fromValue(i.preco)});
    r.bind(QStringLiteral("tabela"), fonte);
    return r;
}

bool ImprimeEtiquetasNomePreco(Connection& conexao, const QString& tabela, int modelo,
                               const ParametrosNomePreco& p, const std::function<void(Report&)>& executa) {
    const QList<ItemNomePreco> lista = LeEtiquetasNomePreco(conexao, tabela);
    // The test looks at the stored rows, before copies are applied.
    if (lista.isEmpty())
        return false;
    Report r = RelatorioNomePreco(modelo, LinhasImpressaoNomePreco(lista, modelo), p);
    // The report runs before the rows are deleted, so an exception from the callback leaves the
    // list in the table for another attempt.
    executa(r);
    conexao.exec(QStringLiteral("delete from ") + tabela);
    return true;
}
