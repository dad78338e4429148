/*
 * Prints four fixed-width stock listings from query results that are already read. Each public
 * function supplies its headings, its dash rule and a function that formats one row, and Imprime
 * runs the shared sequence of opening, rows, totals and end. The field widths in the row
 * functions, the heading texts and the dash rules describe the same columns, so a change to one
 * has to be made in the others. Nothing is kept between calls.
 */
#include "stock/ListagensPosicaoEstoque.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

#include <functional>

namespace tulvar::estoque {

namespace {

// The literals hold accented letters. Decoded as UTF-8, "Código" counts as 6 characters and not 7
// bytes, which the column widths rely on.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A tie goes to the even digit: 2.345 becomes 2.34 and 2.355 becomes 2.36.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// Does not round to a fixed number of places, unlike Dinheiro, so a fractional stock keeps its
// decimals; only the point is turned into a comma.
QString Curto(const Decimal& v) {
    return v.normalized().toString().replace(u'.', u',');
}

Decimal Valor(const db::Result& r, int i, const char* coluna) {
    return r.decimalOr(i, S(coluna));
}

// Code, name and unit, the start of every row.
QString Inicio(const db::Result& r, int i, const QString& nome) {
    // The widths are the dash groups plus their gap: 13 + 1, 45 + 1 and 2 + 1. The next field
    // therefore starts after 63 characters.
    return TextoAEsquerda(r.text(i, S("codigo")), 14) + TextoAEsquerda(nome, 46) +
           TextoAEsquerda(r.text(i, S("un")), 3);
}

// The rule serves twice, as the second heading line and as the separator after a row. The wide
// setting is the default because three of the four listings need it.
struct Formato {
    QString colunas, regua;
    bool larga = true;
};

// The frame, one line and the dash line per row, the total lines, then the end without a
// signature line.
void Imprime(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo, const Formato& f,
             const db::Result& tabela, const std::function<QString(int)>& linha,
             const QStringList& totais = {}) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Colunas = {f.colunas, f.regua};
    cab.Larga = f.larga;
    parties::TListagemMatricial listagem(printer, cab);
    // When the document does not begin, nothing is sent, neither rows nor totals nor the end.
    if (!listagem.BeginDoc())
        return;
    for (int i = 0; i < tabela.rows(); ++i) {
        // Called before each row rather than once ahead of the loop, so an empty table goes
        // straight to its totals without this call.
        listagem.ImprimirCabecalhoRelatorio();
        listagem.Print(linha(i));
        listagem.Print(f.regua);
    }
    for (const QString& t : totais)
        listagem.Print(t);
    listagem.Rodape(std::nullopt);
}

} // namespace

void ImprimirPosicaoEstoque(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                            const db::Result& tabela) {
    const Formato f{
        S("Código        Produto                                       UN Estoque    Custo UN       "
          "Custo Total    Venda UN       Venda Total"),
        S("------------- --------------------------------------------- -- ---------- -------------- "
          "-------------- -------------- --------------")};
    // The grade column is optional in the result, so its presence is looked up once, before the
    // rows are formatted.
    const bool resumo = tabela.column(S("tmp_grade")) >= 0;
    // The sums use the unrounded values and are rounded once when printed. Three rows of 0.004
    // each print as 0.00, while their total of 0.012 prints as 0.01.
    Decimal custos, precos;
    for (int i = 0; i < tabela.rows(); ++i) {
        custos += Valor(tabela, i, "custo_total");
        precos += Valor(tabela, i, "preco_total");
    }
    // The row function captures by reference, which works because Imprime calls it before
    // returning and does not keep it.
    Imprime(printer, nomeEmpresa, titulo, f, tabela,
            [&](int i) -> QString {
                QString nome = tabela.text(i, S("nome"));
                if (resumo)
                    nome = nome.trimmed() + tabela.text(i, S("tmp_grade"));
                return Inicio(tabela, i, nome) + TextoADireita(Dinheiro(Valor(tabela, i, "estoque")), 10) +
                       TextoADireita(Dinheiro(Valor(tabela, i, "custo")), 15) +
                       TextoADireita(Dinheiro(Valor(tabela, i, "custo_total")), 15) +
                       TextoADireita(Dinheiro(Valor(tabela, i, "preco_vista")), 15) +
                       TextoADireita(Dinheiro(Valor(tabela, i, "preco_total")), 15);
            },
            {S("Total Estoque") + TextoADireita(Dinheiro(custos), 90) + TextoADireita(Dinheiro(precos), 30)});
}

void ImprimirComEstoque(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                        const db::Result& tabela) {
    const Formato f{
        S("Código        Produto                                       UN Custo UN       Estoque    "
          "Custo Total"),
        S("------------- --------------------------------------------- -- -------------- ---------- "
          "--------------")};
    Decimal custos;
    for (int i = 0; i < tabela.rows(); ++i)
        custos += Valor(tabela, i, "custo_total");
    Imprime(printer, nomeEmpresa, titulo, f, tabela,
            [&](int i) -> QString {
                return Inicio(tabela, i, tabela.text(i, S("nome"))) +
                       TextoADireita(Dinheiro(Valor(tabela, i, "custo")), 14) + S(" ") +
                       TextoAEsquerda(Valor(tabela, i, "estoque").rounded(0, Rounding::HalfEven).toString(),
                                      11) +
                       TextoADireita(Dinheiro(Valor(tabela, i, "custo_total")), 14);
            },
            {S("Total Estoque") + TextoADireita(Dinheiro(custos), 90)});
}

void ImprimirSemEstoque(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                        const db::Result& tabela) {
    // A row takes 63 + 10 = 73 characters and fits 80 columns, so the wide setting is turned off.
    // The other listings need 88, 103 or 133.
    const Formato f{S("Código        Produto                                       UN Estoque   "),
                    S("------------- --------------------------------------------- -- ----------"), false};
    Imprime(printer, nomeEmpresa, titulo, f, tabela, [&](int i) -> QString {
        return Inicio(tabela, i, tabela.text(i, S("nome"))) +
               TextoADireita(Curto(Valor(tabela, i, "estoque")), 10);
    });
}

void ImprimirPontoPedido(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                         const db::Result& tabela) {
    const Formato f{
        S("Código        Produto                                       UN Estoque      Ponto Pedido"),
        S("------------- --------------------------------------------- -- ------------ ------------")};
    Imprime(printer, nomeEmpresa, titulo, f, tabela, [&](int i) -> QString {
        return Inicio(tabela, i, tabela.text(i, S("nome"))) +
               TextoADireita(Curto(Valor(tabela, i, "estoque")), 12) + S(" ") +
               TextoADireita(Curto(Valor(tabela, i, "ponto_pedido")), 12);
    });
}

} // namespace tulvar::estoque
