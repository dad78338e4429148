/*
 * Lays out one sale as raw text for receipt printers, in a 48-column and a 40-column form. An
 * entry point settles the target printer and the address switch, then gives ImprimeBruto a lambda
 * that runs Blocos48 or Blocos40 on the open job. Those two call the small block functions, which
 * write straight to the paper, so the order of calls is the order on the receipt. Nothing is kept
 * between blocks: they read the sale, the settings and the connection from the context, and
 * customer data is queried while the job is already running.
 */
#include "printing/ReciboEscPos.h"

#include "platform/core/Clock.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/ReciboBruto.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_texto.h"

namespace tulvar::printing {

namespace {

using C = TCampoLinha;

// Literals such as "Código" hold accents, so they are decoded as UTF-8 here before any width is
// counted in characters.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Column widths in the 48-column blocks are chosen against this number; changing it alone would
// leave their fixed fields (13 + 3 + 32, 25 + 23) out of step.
constexpr int kLargura = 48;

QString D(int n) {
    return Replicate(QStringLiteral("-"), n);
}

// An empty table counts as inactive, and so does any value other than an exact "S".
bool ProgramaPontosAtivo(db::Connection& c) {
    const db::Result r = c.exec(S("SELECT ativo FROM programa_pontos LIMIT 1"));
    return !r.isEmpty() && r.text(0, 0) == QLatin1String("S");
}

// Takes the width as a parameter because both layouts use it. The house number goes on the
// district line, not beside the street.
void Endereco(TPapelBruto& p, const TClienteImpresso& k, int largura) {
    p.linha(TextoAEsquerda(S("Endereco: "), largura));
    p.linha(TextoAEsquerda(k.endereco, largura));
    p.linha(TextoAEsquerda(S("Bairro/N.: ") + k.bairro + S("/") + k.numero, largura));
    p.linha(TextoAEsquerda(S("Cidade/UF: ") + k.nome_cidade + S("/") + k.nome_estado, largura));
    p.linha(TextoAEsquerda(S("Cep: ") + k.cep + S(" Telefone: ") + k.telefone, largura));
}

// The payment lines of a cash sale; `juros`: the "Acrescimo" line; `valeCompra`: the store
// credit's line (sales list).
void Pagamento(TPapelBruto& p, const TContextoImpressao& k, bool juros, bool valeCompra) {
    const TVendaImpressa& v = *k.venda;
    const QString fp = k.Param->text(S("imprimir_formas_pagto"));
    // Wraps the `imprimir_formas_pagto` rule for one amount. With "S", a sale paid 50.00 in cash
    // and nothing by card gives a "Dinheiro" line and no "Cartao" line; with "N" both appear.
    auto condicional = [&](const QString& rotulo, const Decimal& valor) {
        if (ImprimeFormaPagto(fp, valor))
            p.linha(LinhaPagamento(rotulo, valor));
    };
    condicional(S("Desconto.....: "), v.desconto);
    if (juros)
        condicional(S("Acrescimo....: "), v.juros);
    // Total here and Troco at the end skip the rule, so they are printed even at zero and when the
    // setting suppresses the other lines.
    p.linha(LinhaPagamento(S("Total........: "), v.total));
    condicional(S("Dinheiro.....: "), v.dinheiro);
    condicional(S("Cheque-Bom...: "), v.cheque_bom);
    condicional(S("Cheque-Pre...: "), v.cheque_pre);
    condicional(S("Cartao.......: "), v.cartao);
    condicional(S("Ticket.......: "), v.ticket);
    // Unlike its neighbours, this caption comes from the context, so its length and the alignment
    // of the amount depend on the caller.
    condicional(k.Descricao_Outros, v.outros);
    if (valeCompra)
        condicional(S("Vale Compra..: "), v.vale_compra);
    p.linha(LinhaPagamento(S("Troco........: "), v.troco));
}

// The date is read once, so a run across midnight marks all installments against the same day. An
// empty list prints nothing, which is why callers need not test the sale type first.
void Parcelas(TPapelBruto& p, const TVendaImpressa& v) {
    const QDate hoje = Clock::today();
    for (int i = 0; i < v.parcelas.size(); ++i)
        p.linha(LinhaParcela(i + 1, v.parcelas[i], hoje));
}

void Observacoes(TPapelBruto& p, const TVendaImpressa& v, int largura) {
    bool alguma = false;
    // A first pass decides whether the heading is needed at all. A note made of spaces counts as
    // present, since the text is not trimmed for this test.
    for (const QString& o : v.obs)
        alguma = alguma || !o.isEmpty();
    if (!alguma)
        return;
    p.linha(TextoAoCentro(S("Observações"), largura));
    p.linha(D(largura));
    // Once one note is filled, all of them are printed, the empty ones included, so the notes keep
    // their positions.
    for (const QString& o : v.obs)
        p.linha(TextoAEsquerda(o.trimmed(), largura));
}

// Reads the settings mensagem1 up to mensagem`quantas`. A blank message takes no line, and a
// filled one goes out as stored, neither trimmed nor fitted to the paper width.
void Mensagens(TPapelBruto& p, const TParametros& param, int quantas) {
    for (int i = 1; i <= quantas; ++i) {
        const QString m = param.text(S("mensagem") + QString::number(i));
        if (!m.trimmed().isEmpty())
            p.linha(m);
    }
}

void ValeTroca(TPapelBruto& p, const TContextoImpressao& k, int largura, int regraInicial, int salto) {
    const TVendaImpressa& v = *k.venda;
    // The cut comes first so the voucher leaves as a slip of its own. The reset after it returns
    // the printer to its defaults, dropping any print mode that Blocos48 chose for the receipt.
    // The voucher's own cut is the one ImprimeBruto makes when the lines are done.
    p.bytes(EscCorte());
    p.bytes(EscReset());
    CabecalhoEmpresa(p, k.ambiente->empresa, largura, regraInicial, true);
    p.linha(TextoAoCentro(S("VALE TROCA"), largura));
    // The fields take 15 + 3 + 20 = 38 characters, so the same line fits both the 48 and the 40
    // columns.
    p.linha(LinhaCampos({C::L(S("Documento: ") + v.documento, 15, true), C::T(S(" - ")),
                         C::R(Data(v.emissao) + S(" ") + Hora(v.hora), 20)}));
    p.linha(D(largura));
    p.brancos(salto);
}

// 13 + 3 + 32 fills the 48 columns exactly. Sold and returned goods share this first line; their
// amounts differ and are laid out by the callers.
QString LinhaItem(const TItemImpresso& i) {
    return TextoAEsquerda(i.codigo_produto, 13) + S(" - ") + TextoAEsquerda(i.nome_produto.trimmed(), 32);
}

void Itens48(TPapelBruto& p, const TVendaImpressa& v) {
    p.linha(D(kLargura));
    p.linha(TextoAEsquerda(S("Código"), 13) + TextoAEsquerda(S("Descricao do Produto"), 32));
    p.linha(TextoAEsquerda(S("Valor Un."), 14) + S(" x ") + TextoAEsquerda(S("QTD"), 6) +
            TextoAEsquerda(S("- Desc."), 8) + TextoAEsquerda(S("Valor Total"), 11));
    p.linha(D(kLargura));
    for (const TItemImpresso& i : v.itens) {
        p.linha(LinhaItem(i));
        // Amounts are right-aligned in fixed fields so they line up from item to item: 14 + 3 + 6
        // + 3 + 8 + 3 + 10 = 47 characters. Widening one field by more than a single character
        // means taking it from another.
        p.linha(LinhaCampos({C::R(Dinheiro(i.valor_un), 14, true), C::T(S(" x ")),
                             C::R(Quantidade(i.qtd), 6, true), C::T(S(" - ")),
                             C::R(Dinheiro(i.desconto), 8, true), C::T(S(" = ")),
                             C::R(Dinheiro(i.valor_total), 10, true)}));
    }
}

// Returned goods show no discount, so quantity and total get wider fields than in Itens48: 14 + 3
// + 10 + 3 + 14 = 44.
void Devolvidos48(TPapelBruto& p, const TVendaImpressa& v) {
    if (v.devolvidos.isEmpty())
        return;
    p.branco();
    p.linha(TextoAoCentro(S("Produtos Devolvidos"), kLargura));
    p.linha(D(kLargura));
    for (const TItemImpresso& i : v.devolvidos) {
        p.linha(LinhaItem(i));
        p.linha(LinhaCampos({C::R(Dinheiro(i.valor_un), 14, true), C::T(S(" x ")),
                             C::R(Quantidade(i.qtd), 10, true), C::T(S(" = ")),
                             C::R(Dinheiro(i.valor_total), 14, true)}));
    }
}

// Leaves no heading behind when the sale has no services, so Blocos48 can call it unconditionally.
void Servicos48(TPapelBruto& p, const TVendaImpressa& v) {
    if (v.servicos.isEmpty())
        return;
    p.branco();
    p.linha(TextoAoCentro(S("Servicos"), kLargura));
    p.linha(D(kLargura));
    for (const TServicoImpresso& s : v.servicos) {
        p.linha(TextoAEsquerda(s.codigo_servico, 13) + S(" - ") + TextoAEsquerda(s.servico.trimmed(), 32));
        p.linha(
            LinhaCampos({C::R(Dinheiro(s.valor), 14, true), C::T(S(" X ")), C::R(Quantidade(s.qtd), 10, true),
                         C::T(S(" = ")), C::R(Dinheiro(s.valor_total), 14, true)}));
    }
}

// Serves both the card installments and the post-dated cheques. The headings are printed before
// the list is looked at, so an empty list still leaves them; the callers decide whether the block
// belongs on the receipt.
void ListaReceber(TPapelBruto& p, const QList<TParcelaImpressa>& l) {
    p.branco();
    p.linha(TextoAEsquerda(S("Parcelas á receber.:"), kLargura));
    p.linha(TextoAEsquerda(S("Vencimento / Valor"), kLargura));
    for (const TParcelaImpressa& x : l)
        p.linha(
            LinhaCampos({C::L(Data(x.vencimento), 11), C::T(S(" / ")), C::L(ValorGeral(x.valor), 37, true)}));
}

void Blocos48(TPapelBruto& p, const TContextoImpressao& k, bool endereco) {
    // The same layout serves the sale screen and the sales list. This flag picks between them at
    // many points below, so a change to one branch should be checked against the other kind of
    // copy.
    const bool tela = k.copia == TCopiaImpressao::TelaVenda;
    const TVendaImpressa& v = *k.venda;
    const TParametros& param = *k.Param;
    const TConfigSistema& e = k.ambiente->empresa;
    db::Connection& c = *k.conexao;
    p.bytes(EscReset());
    // The print mode depends on the first two characters of the port setting, and other prefixes
    // stay with the printer's defaults. These bytes must follow the reset, which would otherwise
    // undo them.
    const QString porta = param.text(S("porta"));
    if (porta.startsWith(QLatin1String("02")))
        p.bytes(QByteArray("\x1B\x21\x01", 3));
    else if (porta.startsWith(QLatin1String("03")))
        p.bytes(QByteArray("\x1B\x21\x09", 3));
    CabecalhoEmpresa(p, e, kLargura, 46, true);
    const bool vista = v.tipo == QLatin1String("V");
    p.linha(TextoAoCentro(S("VENDA A ") + (vista ? S("VISTA") : S("PRAZO")), kLargura));
    p.branco();
    p.linha(TextoAoCentro(S("Sem Valor Fiscal"), kLargura));
    p.branco();
    // One reading of the clock supplies both date and time, so they cannot fall on different sides
    // of midnight. The two halves fill 20 + 28 = 48 columns.
    const QDateTime agora = Clock::now();
    p.linha(TextoAEsquerda(S("Data: ") + Data(agora.date()), 20) +
            TextoADireita(S("Hora: ") + Hora(agora.time()), 28));
    p.branco();
    // The sales list prints "Documento". On the sale screen business type 1 does the same, type 2
    // prints "OS Nº", and any other type gets no document line.
    const int tipoNegocio = k.ambiente->tipoNegocio;
    if (!tela || tipoNegocio == 1)
        p.linha(LinhaCampos(
            {C::L(S("Documento: ") + v.documento, 25, true), C::L(S("Emissao: ") + Data(v.emissao), 23)}));
    else if (tipoNegocio == 2)
        p.linha(LinhaCampos(
            {C::L(S("OS Nº: ") + v.documento, 25, true), C::L(S("Emissão: ") + Data(v.emissao), 23)}));
    p.linha(
        TextoAEsquerda(S("Vendedor: ") + v.codigo_vendedor + S(" - ") + v.nome_vendedor.trimmed(), kLargura));
    p.branco();
    p.linha(
        TextoAEsquerda(S("Cliente: ") + v.codigo_cliente + S(" - ") + v.nome_cliente.trimmed(), kLargura));
    // Testing `tela` first spares the sales list the query on the points programme.
    if (tela && ProgramaPontosAtivo(c)) {
        const TClienteImpresso cli = LeClienteImpresso(c, v.codigo_cliente);
        p.linha(LinhaCampos({C::L(S("Pontos Acumulados: ") + QString::number(cli.pontos), kLargura, true)}));
    }
    if (endereco)
        Endereco(p, LeClienteImpresso(c, v.codigo_cliente), kLargura);
    // From the sale screen the item heading appears even when the sale holds nothing but services;
    // the sales list drops the whole table then.
    if (tela || !v.itens.isEmpty())
        Itens48(p, v);
    if (!tela)
        Devolvidos48(p, v);
    Servicos48(p, v);
    p.branco();
    // The two flags are opposites: the sale screen shows the surcharge and no store credit, the
    // sales list the store credit and no surcharge.
    if (vista)
        Pagamento(p, k, tela, !tela);
    Parcelas(p, v);
    Observacoes(p, v, kLargura);
    p.linha(D(kLargura));
    Mensagens(p, param, tela ? 4 : 2);
    // Both conditions are needed here: the setting and an installment sale. Blocos40 looks at the
    // sale type alone.
    if (param.text(S("imprimir_promissoria_generica")) == QLatin1String("S") &&
        v.tipo == QLatin1String("P")) {
        // With this cut the note comes off as a separate slip; without it the note continues on
        // the same strip below the messages.
        if (param.text(S("cortar_papel")) == QLatin1String("S"))
            p.bytes(EscCorte());
        p.branco();
        if (tela)
            p.linha(D(kLargura));
        p.linha(TextoAoCentro(S("Nota promissoria - Emissao: ") + Data(v.emissao), kLargura));
        p.branco();
        for (const QString& l : TextoPromissoria(e))
            p.linha(TextoAEsquerda(l, kLargura));
        p.branco();
        p.linha(LinhaCampos({C::C(S("Vencimentos - ") + QString::number(v.numero), kLargura, true)}));
        p.linha(D(kLargura));
        // The installments were already printed above; they are repeated so that the signed note
        // carries its own due dates once it is torn off.
        Parcelas(p, v);
        p.linha(D(kLargura));
        // The sales list fetches just this one column instead of the whole customer. toLongLong
        // gives 0 for a code that is not a number, so the query then looks for customer 0.
        const QString cpf = tela ? LeClienteImpresso(c, v.codigo_cliente).cpf
                                 : c.exec(S("SELECT cpf FROM clientes WHERE codigo = :pCod"),
                                          {{S("pCod"), v.codigo_cliente.toLongLong()}})
                                       .text(0, 0);
        AssinaturaPromissoria(p, v, cpf, kLargura, tela ? 1 : 2);
    }
    // A missing setting means 0, and a negative one feeds nothing because `brancos` counts up from
    // zero.
    const int salto = int(param.integer(S("numero_linhas_pular")).value_or(0));
    // Sales list copies end here, so the receivable lists and the exchange voucher below belong to
    // the sale screen.
    if (!tela) {
        p.linha(D(kLargura));
        p.brancos(salto);
        return;
    }
    p.linha(D(kLargura));
    p.branco();
    // The card list needs the setting, a card amount above 0 and card type "P". The cheque list
    // has no type to test and depends on its setting and amount.
    if (param.flag(S("imprimir_parcelas_cartao")).value_or(false) && v.cartao > Decimal() &&
        v.tipo_cartao_credito == QLatin1String("P"))
        ListaReceber(p, v.parcelasCartao);
    if (param.flag(S("imprimir_parcelas_cheque")).value_or(false) && v.cheque_pre > Decimal())
        ListaReceber(p, v.cheques);
    p.brancos(salto);
    if (param.text(S("imprimir_vale_troca")) == QLatin1String("S"))
        ValeTroca(p, k, kLargura, 46, salto);
}

// The promissory note's text joined and wrapped at word boundaries, so that no word is lost.
QStringList Quebra(const QStringList& linhas, int largura) {
    // Joining first and splitting after discards the old line ends, and SkipEmptyParts swallows
    // doubled spaces, so the text flows as one paragraph.
    const QStringList palavras = linhas.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList r;
    QString atual;
    for (const QString& w : palavras) {
        // The extra 1 is the space before the word. At width 40, a line of 35 takes a word of 4
        // (35 + 1 + 4 = 40) but not one of 5, which starts the next line. A word longer than the
        // width gets a line to itself and is not split here.
        if (!atual.isEmpty() && atual.size() + 1 + w.size() > largura) {
            r << atual;
            atual.clear();
        }
        atual += (atual.isEmpty() ? QString() : S(" ")) + w;
    }
    // The last line seldom reaches the width, so it is added after the loop. Empty input returns
    // an empty list.
    if (!atual.isEmpty())
        r << atual;
    return r;
}

// A tighter arrangement, with payment and installments ahead of the goods. It does not look at
// which screen asked for the copy, prints no returned goods or receivable lists, and sends no
// print mode for the port.
void Blocos40(TPapelBruto& p, const TContextoImpressao& k, bool endereco) {
    constexpr int L = 40;
    const TVendaImpressa& v = *k.venda;
    const TParametros& param = *k.Param;
    const TConfigSistema& e = k.ambiente->empresa;
    db::Connection& c = *k.conexao;
    p.bytes(EscReset());
    CabecalhoEmpresa(p, e, L, L, false);
    const bool vista = v.tipo == QLatin1String("V");
    p.linha(TextoAoCentro(S("VENDA A ") + (vista ? S("VISTA") : S("PRAZO")), L));
    p.linha(TextoAoCentro(S("Sem Valor Fiscal"), L));
    const QDateTime agora = Clock::now();
    p.linha(TextoAEsquerda(S("Data: ") + Data(agora.date()), 20) +
            TextoADireita(S("Hora: ") + Hora(agora.time()), 20));
    p.linha(LinhaCampos(
        {C::L(S("Documento: ") + v.documento, 20, true), C::L(S("Emissao: ") + Data(v.emissao), 20)}));
    p.linha(TextoAEsquerda(S("Vendedor: ") + v.codigo_vendedor + S(" - ") + v.nome_vendedor.trimmed(), L));
    p.linha(TextoAEsquerda(S("Cliente: ") + v.codigo_cliente + S(" - ") + v.nome_cliente.trimmed(), L));
    if (ProgramaPontosAtivo(c)) {
        const TClienteImpresso cli = LeClienteImpresso(c, v.codigo_cliente);
        p.linha(LinhaCampos({C::L(S("Pontos Acumulados: ") + QString::number(cli.pontos), L, true)}));
    }
    if (endereco)
        Endereco(p, LeClienteImpresso(c, v.codigo_cliente), L);
    p.branco();
    // Neither the surcharge nor the store credit line appears in this layout.
    if (vista)
        Pagamento(p, k, false, false);
    Parcelas(p, v);
    p.linha(D(L));
    p.branco();
    p.linha(TextoAoCentro(S("Produtos"), L));
    p.linha(D(L));
    for (const TItemImpresso& i : v.itens) {
        // Separators shrink to one character to fit: 13 + 1 + 26 = 40 here, and 14 + 1 + 10 + 1 +
        // 14 = 40 on the amounts line below. The discount column of the wider layout has no room.
        p.linha(TextoAEsquerda(i.codigo_produto, 13) + S(" ") + TextoAEsquerda(i.nome_produto.trimmed(), 26));
        p.linha(LinhaCampos({C::R(Dinheiro(i.valor_un), 14, true), C::T(S("x")),
                             C::R(Quantidade(i.qtd), 10, true), C::T(S("=")),
                             C::R(Dinheiro(i.valor_total), 14, true)}));
    }
    if (!v.servicos.isEmpty()) {
        p.branco();
        p.linha(TextoAoCentro(S("Servicos"), L));
        p.linha(D(L));
        for (const TServicoImpresso& s : v.servicos) {
            p.linha(TextoAEsquerda(s.codigo_servico, 13) + S(" ") + TextoAEsquerda(s.servico.trimmed(), 26));
            p.linha(LinhaCampos({C::R(Dinheiro(s.valor), 14, true), C::T(S("x")),
                                 C::R(Quantidade(s.qtd), 10, true), C::T(S("=")),
                                 C::R(Dinheiro(s.valor_total), 14, true)}));
        }
    }
    p.branco();
    Observacoes(p, v, L);
    p.linha(D(L));
    p.branco();
    Mensagens(p, param, 4);
    // Any installment sale gets its note here, whatever `imprimir_promissoria_generica` says.
    if (v.tipo == QLatin1String("P")) {
        if (param.text(S("cortar_papel")) == QLatin1String("S"))
            p.bytes(EscCorte());
        p.branco();
        p.linha(TextoAoCentro(S("Nota promissoria - Emissao: ") + Data(v.emissao), L));
        p.branco();
        // The note's text is laid out for wider paper, so it is wrapped again for 40 columns
        // instead of being fitted line by line.
        for (const QString& l : Quebra(TextoPromissoria(e), L))
            p.linha(TextoAEsquerda(l, L));
        p.branco();
        p.linha(LinhaCampos({C::C(S("Vencimentos - ") + QString::number(v.numero), L, true)}));
        p.linha(D(L));
        Parcelas(p, v);
        p.linha(D(L));
        AssinaturaPromissoria(p, v, LeClienteImpresso(c, v.codigo_cliente).cpf, L, 2);
    }
    p.linha(D(L));
    p.branco();
    // Used twice when a voucher follows: once below the receipt and again below the voucher, so
    // both are fed before their cuts.
    const int salto = int(param.integer(S("numero_linhas_pular")).value_or(0));
    p.brancos(salto);
    if (param.text(S("imprimir_vale_troca")) == QLatin1String("S"))
        ValeTroca(p, k, L, L, salto);
}

} // namespace

void ImprimeReciboEscPos(const TContextoImpressao& k) {
    const TParametros& param = *k.Param;
    // An empty name tells ImprimeBruto to leave the default printer alone. That is the result when
    // the switch is off or missing.
    const QString troca = param.flag(S("seta_impressora_padrao")).value_or(false)
                              ? param.text(S("outra_impressora"))
                              : QString();
    // Queried before the job opens, so the lambda receives a settled value.
    const bool endereco = EnderecoNoRecibo(*k.conexao, k.ambiente->estacao);
    // After an error, a sale screen copy is still cut and closed, while a sales list copy just has
    // its job ended.
    ImprimeBruto(troca, TituloImpressao(k.copia), k.copia == TCopiaImpressao::TelaVenda,
                 [&](TPapelBruto& p) { Blocos48(p, k, endereco); });
}

// `outra_impressora` applies here whenever it is filled, without consulting
// `seta_impressora_padrao`, and the cut follows an error for both kinds of copy.
void ImprimeRecibo40Colunas(const TContextoImpressao& k) {
    const bool endereco = EnderecoNoRecibo(*k.conexao, k.ambiente->estacao);
    ImprimeBruto(k.Param->text(S("outra_impressora")), TituloImpressao(k.copia), true,
                 [&](TPapelBruto& p) { Blocos40(p, k, endereco); });
}

} // namespace tulvar::printing
