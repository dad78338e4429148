/*
 * Prints product labels on sheets through a work table named for the station.
 * ImprimeEtiquetasFolha drives the rest: it fills the table with one row per label, blanks first,
 * builds the report for the chosen sheet, binds the rows and hands the report to the caller's
 * function. The sheet number ties the parts together, as it indexes ModelosFolha() for the caption
 * and labels per row, and desenho() for the measures and pieces. The table lasts for one print and
 * is dropped on the way out, even after an exception.
 */
#include "catalogue/EtiquetasFolha.h"

#include "catalogue/RelatorioEtiquetas.h"

using namespace tulvar::report;
using tulvar::db::Connection;

namespace {
// What a label can carry. desenho() picks from these names and peca() turns each into a report
// piece, so a new value needs a case there before a layout can use it.
enum Peca {
    Nome,
    NomeNegrito,
    NomeQuebrando,
    Barras,
    Empresa,
    EmpresaNegrito,
    Preco,
    PrecoDireita,
    Tamanho,
    Ref,
    RefPonto
};

// Only a reference to a report parameter; the name itself is supplied by setParam() in
// ImprimeEtiquetasFolha.
Expr empresa() {
    return param(QStringLiteral("pNomeEmpresa"));
}

PecaEtiqueta peca(Peca p) {
    switch (p) {
    case Nome:
        return PecaEtiqueta::texto(field(QStringLiteral("nome")));
    case NomeNegrito:
        return PecaEtiqueta::texto(field(QStringLiteral("nome")), true);
    case NomeQuebrando:
        return PecaEtiqueta::texto(field(QStringLiteral("nome"))).quebrando(8);
    case Barras:
        return PecaEtiqueta::barras(Symbology::Interleaved2of5, field(QStringLiteral("codigo")));
    case Empresa:
        return PecaEtiqueta::texto(empresa(), false, Align::Center);
    case EmpresaNegrito:
        return PecaEtiqueta::texto(empresa(), true, Align::Center);
    case Preco:
        return PecaEtiqueta::texto(precoEtiqueta(QStringLiteral("preco_vista"), false), true, Align::Center);
    case PrecoDireita:
        return PecaEtiqueta::texto(precoEtiqueta(QStringLiteral("preco_vista"), false), true, Align::Right);
    case Tamanho:
        return PecaEtiqueta::texto(field(QStringLiteral("tamanho")));
    case Ref:
        return PecaEtiqueta::texto(lit(QStringLiteral("Ref: ")) + field(QStringLiteral("codigo")));
    case RefPonto:
        return PecaEtiqueta::texto(lit(QStringLiteral("Ref. ")) + field(QStringLiteral("codigo")));
    }
    // Reached only by a value outside the enum, since each named piece returns from its own case.
    return {};
}

// One sheet's measures and its pieces, kept in the order in which RelatorioEtiquetasFolha passes
// them on.
struct Desenho {
    GeometriaEtiqueta g;
    QList<Peca> pecas;
};

// Label sizes of the Pimaco sheets (Letter paper); the pieces each layout prints.
Desenho desenho(int modelo) {
    // Columns times width must stay within the 215.9 mm of Letter paper: 7 labels of 29 mm take
    // 203, and 8 of 26 mm take 208. The font size is 7 unless a layout gives its own.
    const auto geo = [](int colunas, double largura, double altura, double fonte = 7) {
        GeometriaEtiqueta g;
        g.pagina = PageSize::letter();
        g.colunas = colunas;
        g.larguraMm = largura;
        g.alturaMm = altura;
        g.fonte = fonte;
        return g;
    };
    // `modelo` is the position in ModelosFolha(), so a sheet inserted or moved there needs the
    // same change here. A number outside 0 to 11 falls to a single 100 by 25 mm column with the
    // name alone.
    switch (modelo) {
    case 0:
        return {geo(7, 29, 17, 5), {Nome, Barras, EmpresaNegrito}};
    case 1:
        return {geo(4, 52, 25), {NomeNegrito, Preco, Barras}};
    case 2:
        return {geo(5, 42, 25, 6), {Nome, Barras, Empresa, PrecoDireita, Tamanho}};
    case 3:
    case 4:
        return {geo(5, 42, 25, 6), {EmpresaNegrito, Nome, Preco, Ref}};
    case 5:
        return {geo(3, 66.7, 25.4), {EmpresaNegrito, Nome, Barras}};
    case 6:
        return {geo(3, 66.7, 25.4), {EmpresaNegrito, Nome, Preco, Barras}};
    case 7:
        return {geo(4, 52, 17), {NomeNegrito, Preco, Barras}};
    case 8:
        return {geo(4, 52, 12.7, 6), {NomeNegrito, PrecoDireita, Barras}};
    case 9:
        return {geo(2, 101.6, 38), {EmpresaNegrito, NomeNegrito, Preco, RefPonto}};
    case 10:
        return {geo(8, 26, 35, 5), {EmpresaNegrito, Nome, Preco, Barras}};
    case 11:
        return {geo(6, 34, 25, 6), {Preco, EmpresaNegrito, NomeQuebrando, RefPonto}};
    default:
        return {geo(1, 100, 25), {Nome}};
    }
}
} // namespace

// Built once, at the first call, and then shared by reference. The order is part of the contract,
// because callers pass a sheet by its position.
const QList<ModeloFolha>& ModelosFolha() {
    static const QList<ModeloFolha> m = {
        {QStringLiteral("Pimaco 7 Colunas Com Código de Barras"), 7,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto.rav")},
        {QStringLiteral("Pimaco 5 Colunas Com Código de Barras"), 4,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto6.rav")},
        {QStringLiteral("Pimaco 5 Colunas Com Código de Barras e Preço"), 5,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto2.rav")},
        {QStringLiteral("Pimaco 5 Colunas Sem Código de Barras"), 5,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto3.rav")},
        {QStringLiteral("Pimaco 5 Colunas Sem o Nome da Empresa"), 5,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto3.rav")},
        {QStringLiteral("Pimaco 3 Colunas Com Código de Barras"), 3,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto5.rav")},
        {QStringLiteral("Pimaco 3 Colunas Com Código de Barras e Preço"), 3,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto4.rav")},
        {QStringLiteral("Pimaco 4 Col/15 Lin com Código de Barra e Preço"), 4,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto6.rav")},
        {QStringLiteral("Pimaco 4 Col/20 Lin com Código de Barra e Preço"), 4,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto4col20lin.rav")},
        {QStringLiteral("Pimaco 2 Col/7Lin"), 2,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto2col7lin.rav")},
        {QStringLiteral("Pimaco 8 Col/6Lin com Codigo de Barra e Preço"), 8,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto8Col6Lin.rav")},
        {QStringLiteral("Pimaco 6 Col sem código de Barras"), 6,
         QStringLiteral("RelatorioEmissaoEtiquetaProduto6Colunas.rav")},
    };
    return m;
}

// Counts the labels already used on a part-used sheet, from the 1-based row and column where
// printing starts. Row 3, column 2 on a sheet of 7 per row gives 2 * 7 + 1 = 15; row 1, column 1
// gives 0.
int EtiquetasEmBranco(int linha, int coluna, int porLinha) {
    if (linha > 1 || coluna > 1)
        return (linha - 1) * porLinha + (coluna - 1);
    return 0;
}

QString TabelaEtiquetasFolha(const QString& estacao) {
    return tulvar::db::stationTable(QStringLiteral("FrmRelatorioEmissaoEtiquetaProduto"), estacao);
}

// The table name is joined to the text because SQL takes no parameter for an identifier. `if
// exists` lets this run when no earlier table is there.
void ApagaEtiquetasFolha(Connection& conexao, const QString& tabela) {
    conexao.exec(QStringLiteral("drop table if exists ") + tabela);
}

// Leaves one row per label to print. The serial PK records the insertion order, and the final
// select sorts by it, so the blanks must go in before the items to push the first label to its
// place.
void PreparaEtiquetasFolha(Connection& conexao, const QString& tabela, const QList<ItemEtiquetaFolha>& itens,
                           int brancos) {
    ApagaEtiquetasFolha(conexao, tabela);
    conexao.exec(
        QStringLiteral("create table ") + tabela +
        QStringLiteral(" (PK serial primary key, CODIGO bigint, NOME varchar(45), PRECO_VISTA numeric(14,2), "
                       "TAMANHO varchar(4))"));
    // Each blank is a row with null fields that takes up one label position. A count of 0 or less
    // adds none.
    if (brancos > 0)
        conexao.exec(QStringLiteral("insert into ") + tabela +
                         QStringLiteral(" (codigo) select null from generate_series(1, :pQtd)"),
                     {{QStringLiteral("pQtd"), brancos}});
    for (const ItemEtiquetaFolha& i : itens) {
        // An item without a code or with no labels asked for is left out.
        if (!i.codigo || i.qtd_etiqueta <= 0)
            continue;
        // A product may have several sizes in its grid, but the label has room for one. With
        // `limit 1` and no order, the database decides which one is returned.
        const tulvar::db::Result t =
            conexao.exec(QStringLiteral("select tamanhos.nome as tamanho from  produto_grade, tamanhos where "
                                        "produto_grade.codigo_tamanho = "
                                        "tamanhos.codigo and produto_grade.codigo_produto = :pCod limit 1"),
                         {{QStringLiteral("pCod"), *i.codigo}});
        // generate_series repeats the row inside the database: a quantity of 3 gives three equal
        // rows from one statement. A product without a size gets a null `tamanho`.
        conexao.exec(QStringLiteral("insert into ") + tabela +
                         QStringLiteral(
                             " (codigo, nome, preco_vista, tamanho) select :pCod, :pNome, :pPreco, :pTamanho "
                             "from generate_series(1, :pQtd)"),
                     {{QStringLiteral("pCod"), *i.codigo},
                      {QStringLiteral("pNome"), i.produto},
                      {QStringLiteral("pPreco"), QVariant::fromValue(i.valor_vista)},
                      {QStringLiteral("pTamanho"), t.isEmpty() ? QVariant() : QVariant(t.text(0, 0))},
                      {QStringLiteral("pQtd"), i.qtd_etiqueta}});
    }
}

// Only describes the report. The company's name and the rows of `tabela` still have to be supplied
// before it runs, as ImprimeEtiquetasFolha does.
Report RelatorioEtiquetasFolha(int modelo, double margemEsquerdaMm, double margemSuperiorMm) {
    const Desenho d = desenho(modelo);
    QList<PecaEtiqueta> pecas;
    for (Peca p : d.pecas)
        pecas << peca(p);
    // The report's name is the part before the first dot, so
    // "RelatorioEmissaoEtiquetaProduto6.rav" gives "RelatorioEmissaoEtiquetaProduto6".
    return RelatorioEtiquetas(ModelosFolha().value(modelo).projeto.section(u'.', 0, 0),
                              QStringLiteral("tabela"), d.g, pecas, margemEsquerdaMm, margemSuperiorMm);
}

void ImprimeEtiquetasFolha(Connection& conexao, const QString& estacao, const QList<ItemEtiquetaFolha>& itens,
                           int modelo, int linha, int coluna, double margemEsquerdaMm,
                           double margemSuperiorMm, const QString& nomeEmpresa,
                           const std::function<void(Report&)>& executa) {
    const QString tabela = TabelaEtiquetasFolha(estacao);
    // Set up before the table is created, so a failure half-way through the filling also drops it.
    // It holds references, so `tabela` must be declared first and outlive it. The destructor
    // swallows errors because an exception leaving a destructor would end the program.
    struct Apaga {
        Connection& c;
        const QString& t;
        ~Apaga() {
            try {
                ApagaEtiquetasFolha(c, t);
            } catch (...) { // the next print drops it first
            }
        }
    } apaga{conexao, tabela};
    PreparaEtiquetasFolha(conexao, tabela, itens,
                          EtiquetasEmBranco(linha, coluna, ModelosFolha().value(modelo).porLinha));
    Report r = RelatorioEtiquetasFolha(modelo, margemEsquerdaMm, margemSuperiorMm);
    r.setParam(QStringLiteral("pNomeEmpresa"), nomeEmpresa);
    // The dataset's name must equal the "tabela" given to RelatorioEtiquetas. Sorting by pk keeps
    // the blanks in front.
    r.bind(QStringLiteral("tabela"),
           conexao.exec(QStringLiteral("select * from ") + tabela + QStringLiteral(" order by pk")));
    // `executa` must finish with the report before it returns: `r` is local, and the work table is
    // dropped right after it is destroyed.
    executa(r);
}
