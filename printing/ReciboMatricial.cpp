/*
 * Prints a sale as 78 columns of plain text on a dot-matrix printer. ImprimeReciboMatricial
 * chooses the printer, Imprime sets up the page and then runs the blocks of one TReciboMatricial
 * in order. The blocks share running totals and a line adjustment: Produtos must run before
 * Servicos, which adds the two totals, and before Pagamento, which uses the value of the returned
 * goods. Imprime reads the adjustment after the last block to work out the final paper feed.
 */
#include "printing/ReciboMatricial.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/print/TextPrinter.h"
#include "printing/ReciboBruto.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"

namespace tulvar::printing {

namespace {

using C = TCampoLinha;
using print::TextPrinter;

// The literals are UTF-8, and decoding them keeps an accented letter as one character when fields
// are padded.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kLargura = 78;

QString D(int n) {
    return Replicate(QStringLiteral("-"), n);
}

// The nearest whole number without separators; nothing for 0.
QString Inteiro(const Decimal& v) {
    // Half-up rounding prints 2.5 as "3". Anything that rounds to zero, such as 0.4, becomes an
    // empty string, and "-0" is tested too so that a tiny negative leaves no stray sign.
    const QString t = formatDecimalPlain(v, 0, Rounding::HalfUp);
    return t == QLatin1String("0") || t == QLatin1String("-0") ? QString() : t;
}

// The 52-character caption of a payment line.
QString RotuloPagamento(const char* meio) {
    // leftJustified pads without cutting: "Total" gets 45 dots. A name longer than 50 characters
    // would push the amount to the right.
    return S(meio).leftJustified(50, QLatin1Char('.')) + S(": ");
}

// One object serves one receipt, since its totals only accumulate and are not reset. It holds
// references, so the context and the printer must outlive it.
struct TReciboMatricial {
    TReciboMatricial(const TContextoImpressao& contexto, TextPrinter& impressora)
        : k(contexto), p(impressora) {}
    // Must stay declared ahead of `tela` and `v`: members are initialised in declaration order,
    // and both of those read `k`.
    const TContextoImpressao& k;
    TextPrinter& p;
    const bool tela = k.copia == TCopiaImpressao::TelaVenda;
    const TVendaImpressa& v = *k.venda;
    Decimal qtdProdutos{}, totalProdutos{}, qtdServicos{}, totalServicos{};
    int ajuste = 0;            // lines the feed at the end gains or loses
    Decimal valorDevolvidos{}; // sales list: less the unit price of each returned line

    void linha(const QString& t) { p.print(0, t); }
    void branco() { p.newLine(1); }

    // The "Total" caption is right-aligned for the sale screen and left-aligned for the sales
    // list; the other captions are the same in both.
    QString CabecalhoProdutos() const {
        return TextoAEsquerda(S("Código"), 13) + TextoAEsquerda(S("Descrição"), 41) +
               TextoAEsquerda(S("UN"), 3) + S(" ") + TextoAEsquerda(S("Valor Un."), 6) +
               TextoADireita(S("Qtd."), 5) +
               (tela ? TextoADireita(S("Total"), 6) : TextoAEsquerda(S("Total"), 6));
    }

    // A product line as the sale screen prints it (the sales list's returned lines too), or as the
    // sales list prints its other lines.
    QString LinhaProduto(const TItemImpresso& i, bool formatoTela) const {
        // The two formats differ in where one space goes: after the unit on the sale screen,
        // before the "x" on the sales list. Either way the fields add up to 78: 13 + 41 + 1 + 3 +
        // 1 + 6 + 2 + 5 + 6, or 13 + 41 + 1 + 3 + 6 + 3 + 5 + 6.
        QList<C> campos{C::L(i.codigo_produto, 13), C::L(i.nome_produto.trimmed(), 41), C::T(S(" ")),
                        C::L(i.un.trimmed(), 3)};
        campos << C::T(formatoTela ? S(" ") : QString()) << C::R(Dinheiro(i.valor_un), 6, true)
               << C::T(formatoTela ? S(" x") : S("  x")) << C::L(Quantidade(i.qtd), 5, true)
               << C::R(Dinheiro(i.valor_total), 6, true);
        return LinhaCampos(campos);
    }

    void Cabecalho() {
        const TConfigSistema& e = k.ambiente->empresa;
        linha(D(kLargura));
        linha(TextoAoCentro(e.NomeEmpresa + S(" - ") + e.DadosAdicionais.TelefoneEmpresa, kLargura));
        linha(TextoAoCentro(S("Venda A ") + (v.tipo == QLatin1String("V") ? S("Vista") : S("Prazo")),
                            kLargura));
        linha(D(kLargura));
        const QDateTime agora = Clock::now();
        linha(LinhaCampos(
            {C::L(S("Documento: ") + QString::number(v.numero), 20, true),
             C::T(S("Emissão: ") + Data(v.emissao) + S(" ")),
             C::R(S(" Data/Hora Impressão: ") + Data(agora.date()) + S(" / ") + Hora(agora.time()), 40)}));
        linha(TextoAEsquerda(S("Vendedor: ") + v.codigo_vendedor + S(" - ") + v.nome_vendedor.trimmed(),
                             kLargura));
        linha(TextoAEsquerda(S("Cliente: ") + v.codigo_cliente + S(" - ") + v.nome_cliente.trimmed(),
                             kLargura));
        // The customer's address is part of this layout and does not depend on the address switch
        // of the raw receipts. Empty fields still take their lines, so the heading keeps its
        // height.
        const TClienteImpresso cli = LeClienteImpresso(*k.conexao, v.codigo_cliente);
        linha(cli.endereco);
        linha(cli.bairro + S(" ") + cli.nome_cidade + S(" - ") + cli.nome_estado);
        linha(cli.telefone);
        branco();
    }

    void Produtos() {
        linha(TextoAoCentro(S("PRODUTOS"), kLargura));
        linha(D(kLargura));
        linha(CabecalhoProdutos());
        linha(D(kLargura));
        for (const TItemImpresso& i : v.itens) {
            linha(LinhaProduto(i, tela));
            qtdProdutos += i.qtd;
            totalProdutos += i.valor_total;
            // Each product line takes one line off the final feed, so longer sales are fed less:
            // three products give -3.
            --ajuste;
        }
        // A single product gets its line back, so it costs nothing: -1 + 1 = 0. On the sales list
        // that happens just when returned goods exist; one product and two returned lines give -1
        // - 2 + 1 = -2.
        const bool umProduto = v.itens.size() == 1;
        if (!tela && !v.devolvidos.isEmpty()) {
            linha(CabecalhoProdutos());
            linha(D(kLargura));
            for (const TItemImpresso& i : v.devolvidos) {
                linha(LinhaProduto(i, true));
                --ajuste;
                // Builds a negative sum, which Pagamento later subtracts. Returned lines stay out
                // of `qtdProdutos` and `totalProdutos`.
                valorDevolvidos -= i.valor_un;
            }
            if (umProduto)
                ++ajuste;
        }
        linha(D(kLargura));
        // 65 + 3 + 10 = 78, so the total ends at the right edge of the item lines.
        linha(LinhaCampos(
            {C::T(Space(65)), C::R(Inteiro(qtdProdutos), 3, true), C::R(Dinheiro(totalProdutos), 10, true)}));
        if (tela && umProduto)
            ++ajuste;
    }

    // A sale without services leaves here, so the "SOMA TOTAL" line appears just when there are
    // two totals to add. Service lines do not change the feed adjustment.
    void Servicos() {
        if (v.servicos.isEmpty())
            return;
        branco();
        linha(TextoAoCentro(S("Servicos"), kLargura));
        linha(D(kLargura));
        linha(TextoAEsquerda(S("Código"), 13) + TextoAEsquerda(S("Descrição"), 44) + S(" ") +
              TextoAEsquerda(S("Valor Un."), 6) + TextoADireita(S("Qtd."), 5) + TextoADireita(S("Total"), 6));
        linha(D(kLargura));
        for (const TServicoImpresso& s : v.servicos) {
            linha(
                LinhaCampos({C::L(s.codigo_servico, 13), C::L(s.servico.trimmed(), 44),
                             C::R(Dinheiro(s.valor), 6, true), C::T(S("   x")), C::L(Inteiro(s.qtd), 2, true),
                             C::T(S(" ")), C::R(Dinheiro(s.valor_total), 8, true)}));
            qtdServicos += s.qtd;
            totalServicos += s.valor_total;
        }
        linha(D(kLargura));
        linha(LinhaCampos(
            {C::T(Space(66)), C::R(Inteiro(qtdServicos), 2, true), C::R(Dinheiro(totalServicos), 10, true)}));
        linha(D(kLargura));
        // The caption takes 11 + 40 + 2 = 53 characters and the amount 25, which again makes 78.
        linha(LinhaCampos({C::T(S("SOMA TOTAL ") + D(40) + S("> ")),
                           C::R(Dinheiro(totalProdutos + totalServicos), 25, true)}));
        branco();
    }

    void Observacoes() {
        bool alguma = false;
        // An untrimmed test: one note of spaces is enough to bring up the heading and all the
        // notes.
        for (const QString& o : v.obs)
            alguma = alguma || !o.isEmpty();
        if (!alguma)
            return;
        linha(TextoAoCentro(S("Observações"), kLargura));
        for (const QString& o : v.obs)
            linha(TextoAEsquerda(o.trimmed(), kLargura));
        linha(D(kLargura));
        branco();
    }

    void Pagamento() {
        if (v.tipo != QLatin1String("V"))
            return;
        // Prints nothing for zero or negative amounts, the total and the change included. A
        // printed line adds one to the final feed, the reverse of a product line.
        auto pagamento = [&](const char* meio, const Decimal& valor) {
            if (valor > Decimal()) {
                linha(LinhaCampos({C::T(RotuloPagamento(meio)), C::R(Dinheiro(valor), 14, true)}));
                ++ajuste;
            }
        };
        // Subtracting the negative sum raises the figure: with a sale total of 100.00 and one
        // returned line at a unit price of 10.00, the sales list prints 110.00.
        pagamento("Total", tela ? v.total : v.total - valorDevolvidos);
        // The breakdown is printed on the sales list whatever the setting says; the sale screen
        // needs an exact "S".
        if (!tela || k.Param->text(S("imprimir_formas_pagto")) == QLatin1String("S")) {
            pagamento("Dinheiro", v.dinheiro);
            pagamento("Cheque-Bom", v.cheque_bom);
            pagamento("Cheque-Pre", v.cheque_pre);
            pagamento("Cartao", v.cartao);
            pagamento("Ticket", v.ticket);
            pagamento("Outros", v.outros);
            pagamento("Troco", v.troco);
        }
    }

    void Mensagens() {
        branco();
        // Four messages from the sale screen, two from the sales list; blank ones take no line.
        for (int i = 1; i <= (tela ? 4 : 2); ++i) {
            const QString m = k.Param->text(S("mensagem") + QString::number(i));
            if (!m.trimmed().isEmpty())
                linha(m);
        }
        branco();
        linha(D(kLargura));
    }

    void Parcelas() {
        if (v.tipo != QLatin1String("P"))
            return;
        const QDate hoje = Clock::today();
        for (int i = 0; i < v.parcelas.size(); ++i) {
            const TParcelaImpressa& x = v.parcelas[i];
            // No date is handed over, so that LinhaParcela does not add its own "(ENTRADA PAGA)"
            // for today. This layout appends the mark itself, set off by two spaces.
            QString l = LinhaParcela(i + 1, x, QDate());
            if (x.vencimento.isValid() && x.vencimento == hoje)
                l += S("  (ENTRADA PAGA)");
            linha(l);
        }
        // The signature part is drawn 48 wide, not 78, and it appears on installment sales alone
        // because of the return at the top.
        linha(D(48));
        branco();
        branco();
        linha(TextoAoCentro(D(38), 48));
        linha(Space(5) + S("ASSINATURA"));
        linha(Space(5) + v.nome_cliente);
        linha(Space(5) + S("CPF: ") + LeClienteImpresso(*k.conexao, v.codigo_cliente).cpf);
    }
};

// Title, paper, line spacing, quality and font are set before beginDoc, so the whole job runs with
// them.
void Imprime(const TContextoImpressao& k) {
    TextPrinter p; // the default printer when the job opens
    p.setTitle(TituloImpressao(k.copia));
    p.paper() = {80, 66, false};
    p.setLineSpacing(TextPrinter::LineSpacing::Lpi8);
    p.setQuality(TextPrinter::Quality::Draft);
    p.font() = TextPrinter::Font{};
    p.beginDoc();
    TReciboMatricial r(k, p);
    r.Cabecalho();
    r.Produtos();
    r.Servicos();
    r.Observacoes();
    r.Pagamento();
    r.Mensagens();
    r.Parcelas();
    // A long sale and a small setting would ask for a negative feed: nothing is fed then.
    const int linhas = int(k.Param->integer(S("numero_linhas_pular")).value_or(0)) + r.ajuste;
    // With a setting of 10, five products and two payment lines on the sale screen, 10 - 5 + 2 = 7
    // lines are fed. With a setting of 2 and eight products on an installment sale the sum is -6,
    // and the paper stays where it is.
    if (linhas > 0)
        p.newLine(linhas);
    p.endDoc(false);
}

} // namespace

void ImprimeReciboMatricial(const TContextoImpressao& k) {
    // An error leaves the job to the printer's destructor, which hands over what was printed.
    const bool tela = k.copia == TCopiaImpressao::TelaVenda;
    // The TextPrinter is created inside the lambda so that it picks up the switched printer, and
    // it is destroyed when the lambda ends, before the previous default comes back. An empty name,
    // as for the sales list, keeps the current default.
    ImprimirNaImpressora(tela ? k.Param->text(S("outra_impressora")) : QString(), [&] { Imprime(k); });
}

} // namespace tulvar::printing
