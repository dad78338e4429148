/*
 * Prints the receipt of a settlement, as text lines or as a page report. ImprimeRecibo drives it:
 * it reads the station's options and printer, asks the operator where the options say so, then
 * either builds the text with ComprovanteRecibo and sends it through EnviaComprovante, or runs the
 * report from PreparaRelatorioRecibo, which binds data to the layout of RelatorioRecibo. The text
 * is made from the rows and the list the caller hands in; the report reads the movement, its
 * details and the open installments from the database by the settlement's number. The database is
 * only read here.
 */
#include "receivables/ReciboRecebimento.h"

#include "parties/QuadroRelatorio.h"
#include "platform/report/Render.h"
#include "platform/ui/Prompt.h"
#include "receivables/RelatorioRecebimento.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"
#include "shell/uFrmMenu.h"

namespace tulvar::receivables {

const char* const kFalhaRecibo =
    "Não Foi Possível Imprimir a Venda! Caso Deseje Imprimir, acesse o módulo Imprimir Recibo!";
const char* const kPerguntaJatoTinta = "Deseja Imprimir Na Jato de Tinta/Laser ?";
const char* const kSemImpressoraRecibo =
    "Nenhuma impressora de recibos configurada: Configurações › Parâmetros Caixa";

namespace {

const Decimal kZero = Decimal(0, 2);
// The headings follow the widths used in Linha, 13, 11 and 14, which make 38 columns; change the
// three together.
const QString kColunas = QStringLiteral("Documento    Vencimento Valor Recebido");
const QString kTracos = QStringLiteral("------------ ---------- --------------");

QString Regua(int n = kLarguraComprovante) {
    return Replicate(QStringLiteral("-"), n);
}

// A missing due date still takes its 11 columns, so the amount stays under its heading.
QString Linha(const QString& documento, const std::optional<QDate>& vencimento, const Decimal& valor) {
    return TextoAEsquerda(documento, 13) +
           TextoAEsquerda(vencimento ? DataComprovante(*vencimento) : QString(), 11) +
           TextoADireita(ValorComprovante(valor), 14);
}

// A NULL number prints as nothing, not as 0.
QString Numero(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

// What an open installment shows: its principal, or what it owes today; one just paid in part
// under the rule "N" shows its principal brought up to date again.
Decimal ValorAberto(const TParcelaReceber& p, const TOpcoesRecibo& o) {
    // The station's choice of principal comes first and holds for partly paid installments too.
    if (o.principal)
        return p.valor;
    if (p.tmp_tiporec.trimmed() != TipoBaixa::Parcial)
        return p.tmp_valor;
    if (o.tipoRecParc.trimmed() != u"N")
        return p.valor;
    const Decimal cem = Decimal::fromInt(100);
    // Interest is simple and by the day: the monthly percentage over 30 days and 100 percent gives
    // the divisor 3000. With 100,00 owed, 30 days and 3 percent a month, 100 x 30 x 3 / 3000 =
    // 3,00; a fine of 2 percent adds 2,00, and 105,00 goes to the rounding. Multiplying before
    // dividing and keeping 8 decimals leaves the rounding to cents to the sum, not to its parts.
    const Decimal juros = (p.valor * Decimal::fromInt(p.tmp_dias) * o.jurosMensal)
                              .divided(Decimal::fromInt(3000), 8, Rounding::HalfEven);
    const Decimal multa = (p.valor * o.jurosMulta).divided(cem, 8, Rounding::HalfEven);
    return ArredondaUltimaCasaDecimal(p.valor + juros + multa);
}

} // namespace

// Reads the station's row by column name, so the order of the columns in parametros_caixa does not
// matter.
TOpcoesRecibo LeOpcoesRecibo(db::Connection& c, int estacao) {
    const db::Result r = c.exec(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :pEst"),
                                {{QStringLiteral("pEst"), estacao}});
    TOpcoesRecibo o;
    // A station without a row keeps the defaults of TOpcoesRecibo.
    if (r.isEmpty())
        return o;
    // A column the table does not have reads as empty text, which equals neither "S" nor "N"
    // below.
    const auto texto = [&](const char* coluna) {
        const int i = r.column(QLatin1String(coluna));
        return i < 0 ? QString() : r.text(0, i).trimmed();
    };
    // The default serves both a column that is absent and one that is NULL.
    const auto flag = [&](const char* coluna, bool padrao) {
        const int i = r.column(QLatin1String(coluna));
        return i < 0 ? padrao : r.flag(0, i).value_or(padrao);
    };
    // The letter options differ in which letter turns them on: the question and the open
    // installments need "S", the received value and the principal need "N". An empty column
    // therefore leaves these four off.
    o.pergunta = texto("pergunta_imprime_recibo") == u"S";
    o.focoNao = flag("foco_botao_nao", false);
    o.valorRecebido = texto("parcela_referente") == u"N";
    o.parcelasAbertas = texto("recibo_parcela") == u"S";
    o.principal = texto("recibo") == u"N";
    o.totalDevedor = flag("imprimir_total_devedor", false);
    o.tornaPadrao = flag("seta_impressora_padrao", true);
    o.mensagem1 = texto("mensagem1");
    o.mensagem2 = texto("mensagem2");
    o.tipoRecParc = texto("tipo_rec_parc");
    o.jurosMensal = r.decimal(0, QStringLiteral("juros_mensal")).value_or(kZero);
    o.jurosMulta = r.decimal(0, QStringLiteral("juros_multa")).value_or(kZero);
    return o;
}

// Builds the receipt line by line, in printing order. The settlement's own fields come from row 0
// of `recibo`, and the loop further down adds one line per row; `abertas` is used only when the
// station lists the open installments. `saida` chooses the wording and widths, and `segundaVia`
// drops a few parts from the copy.
TComprovante ComprovanteRecibo(TSaidaComprovante saida, const TDadosRecibo& dados, const db::Result& recibo,
                               const QList<TParcelaReceber>& abertas, const TOpcoesRecibo& o, int linhasPular,
                               bool segundaVia) {
    const bool bruta = saida == TSaidaComprovante::Bruta;
    const bool bobina = saida == TSaidaComprovante::Bobina;
    const TConfigSistema& e = dados.empresa;
    // A NULL amount counts as zero, so the test for positive amounts below leaves it out.
    const auto cab = [&](const char* coluna) {
        return recibo.decimal(0, QLatin1String(coluna)).value_or(kZero);
    };
    TComprovante c;
    c.documento = QStringLiteral("Recebimento De Conta");
    c.avanco = linhasPular;
    // The font and the default printer are switched on for the first copy only; the second goes
    // out without them.
    c.fonte = !segundaVia;
    c.tornaPadrao = o.tornaPadrao && !segundaVia;
    c.corteAposAvanco = false;
    c.linha(Regua()).linha(QString());
    if (bruta) {
        c.linha(TextoAoCentro(e.NomeEmpresa, kLarguraComprovante))
            .linha(TextoAoCentro(e.DadosAdicionais.EndEmpresa, kLarguraComprovante))
            .linha(TextoAoCentro(e.DadosAdicionais.TelefoneEmpresa, kLarguraComprovante))
            .linha(QString())
            .linha(TextoAoCentro(QStringLiteral("RECIBO DE PAGAMENTO"), kLarguraComprovante));
    } else {
        c.linha(TextoAoCentro(e.NomeEmpresa, bobina ? 23 : kLarguraComprovante)).linha(QString());
        c.linha(TextoAoCentro(QStringLiteral("RECIBO PAGAMENTO"), bobina ? kLarguraTituloBobina : 28), true);
        // The flag goes on the line added last, so this must come straight after the title. On the
        // roll the title is instead centred in its own width and stays at normal size.
        c.linhas.last().grande = !bobina;
    }
    c.linha(QString());
    // The two parts take 20 and 28 columns, 48 together, the length also given to the first line
    // of the amount in words.
    c.linha(TextoAEsquerda(QStringLiteral("Data: ") + DataComprovante(dados.agora.date()), 20) +
            TextoADireita(QStringLiteral("Hora: ") + HoraComprovante(dados.agora.time()), 28));
    const QString chave = Numero(recibo.integer(0, QStringLiteral("lancamento")));
    // "N." is printed only on the first copy of the plain text output; the other outputs and the
    // second copy print "Nº".
    const bool ponto = saida == TSaidaComprovante::Texto && !segundaVia;
    c.linha(TextoAEsquerda((ponto ? QStringLiteral("N. Lancamento: ") : QStringLiteral("Nº Lancamento: ")) +
                               chave,
                           kLarguraComprovante));
    if (bruta) {
        c.linha(Regua());
        const std::pair<const char*, const char*> valores[] = {
            {"Desconto....: ", "desconto"},   {"Dinheiro....: ", "dinheiro"},
            {"Cheque Bom..: ", "cheque_bom"}, {"Cheque Pré..: ", "cheque_pre"},
            {"Cartão......: ", "cartao"},     {"Ticket......: ", "ticket"},
            {"Outros......: ", "outros"},     {"Troco.......: ", "troco"}};
        // Only what was really used is listed: a payment in cash with no discount and no change
        // shows the line "Dinheiro" alone.
        for (const auto& [rotulo, coluna] : valores)
            if (cab(coluna).sign() > 0)
                c.linha(QString::fromUtf8(rotulo) + ValorComprovante(cab(coluna)));
        if (!segundaVia)
            c.linha(Regua());
    }
    c.linha(QString());
    c.linha(QStringLiteral("Recebemos Do Sr(a): ") +
            Numero(recibo.integer(0, QStringLiteral("codigo_cliente"))));
    c.linha(recibo.text(0, QStringLiteral("nome_cliente")));
    const Decimal total = cab("total");
    c.linha(QStringLiteral("A Quantia De: ") + ValorComprovante(total));
    // The amount is rounded to cents before it is put into words, so that no further decimals
    // reach the text.
    const QString extenso = Extenso(total.rounded(2, Rounding::HalfEven));
    // The words take two lines, the first 48 characters and then up to 44 more. A short amount
    // leaves the second line empty, so the receipt keeps its length.
    c.linha(extenso.left(48)).linha(extenso.mid(48, 44));
    c.linha(QStringLiteral("Referente Ao Pagamento Do(s) Seguinte(s)"))
        .linha(QStringLiteral("Documento(s):"))
        .linha(kColunas)
        .linha(kTracos);
    for (int i = 0; i < recibo.rows(); ++i) {
        // Which document number is printed depends on the output: `documento` on Bruta,
        // `documento_vendas` on the others.
        const std::optional<qint64> doc =
            recibo.integer(i, bruta ? QStringLiteral("documento") : QStringLiteral("documento_vendas"));
        // The option taken from parcela_referente decides between the two amounts in the row,
        // `valor` with "N" and `tmp_valor` otherwise.
        const Decimal valor =
            recibo.decimal(i, o.valorRecebido ? QStringLiteral("valor") : QStringLiteral("tmp_valor"))
                .value_or(kZero);
        c.linha(Linha(Numero(doc) + u'/' + recibo.text(i, QStringLiteral("abc")).trimmed(),
                      recibo.date(i, QStringLiteral("vencimento")), valor));
    }
    c.linha(QString());
    if (o.parcelasAbertas) {
        c.linha(QStringLiteral("Parcela(s) Restante(s):")).linha(kTracos);
        for (const TParcelaReceber& p : abertas) {
            // Here the number follows the amount shown, not the output: the sales document goes
            // with the principal and with installments paid in part, `documento` with the rest.
            const bool vendas = o.principal || p.tmp_tiporec.trimmed() == TipoBaixa::Parcial;
            c.linha(Linha(Numero(vendas ? p.documento_vendas : p.documento) + u'/' + p.abc.trimmed(),
                          p.vencimento, ValorAberto(p, o)));
        }
        // The label's 15 columns and the 23 of the amount make 38, so the total ends under the
        // amounts above. It stands inside the block of open installments: a station that does not
        // list them prints no total either, whatever its own flag says.
        if (bruta && o.totalDevedor && !segundaVia)
            c.linha(QStringLiteral("Total Devedor: ") +
                    TextoADireita(ValorComprovante(dados.totalReceber), 23));
        c.linha(QString());
    }
    // An empty message takes no line.
    for (const QString& m : {o.mensagem1, o.mensagem2})
        if (!m.isEmpty())
            c.linha(m);
    c.linha(QString());
    // The place and date line uses `dados.agora`, as the heading does, not the date stored with
    // the settlement.
    const QDate hoje = dados.agora.date();
    c.linha(TextoAoCentro(e.DadosAdicionais.CidadeEmpresa + QStringLiteral(" ") +
                              QString::number(hoje.day()) + QStringLiteral(" de ") +
                              MesExtenso(hoje.month()) + QStringLiteral(" de ") +
                              QString::number(hoje.year()),
                          kLarguraComprovante));
    c.linha(QString()).linha(QString());
    c.linha(TextoAoCentro(Regua(38), kLarguraComprovante));
    c.linha(TextoAoCentro(e.NomeEmpresa, kLarguraComprovante));
    if (!bruta)
        c.linha(QString()).linha(Regua());
    return c;
}

// Lays out the page without touching data. The datasets "Caimov1", "Caimov2" and "Receber" are
// bound by PreparaRelatorioRecibo under these same names.
report::Report RelatorioRecibo() {
    using namespace tulvar::report;
    using parties::Campo;
    using parties::Rotulo;
    Report r(QStringLiteral("Recibo"));
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();
    const QString mov = QStringLiteral("Caimov1");
    // Names the dataset because the box of amounts prints as the footer of the "Caimov2" band
    // while its values come from "Caimov1".
    const auto cab = [&](const char* coluna, const Format& f = {}) {
        return field(mov, QString::fromLatin1(coluna), f);
    };
    const Format& dinheiro = parties::FormatoDinheiro();

    Band topo(71);
    // The shop heading answers where it ends, and the texts below are placed from there. The
    // band's height is fixed, so a taller heading needs a taller band.
    const double y = CabecalhoLojaRecebimento(topo, w, true);
    topo << Texto(lit(QStringLiteral("Recibo")), 0, y + 2, w, 14, true).center()
         << Texto(lit(QStringLiteral("Nº Lancamento:")), 0, y + 9, 28, 9, true)
         << Texto(cab("lancamento"), 29, y + 9, w / 2 - 29)
         << Texto(lit(QStringLiteral("Impresso em: ")) + var(Variable::DateLong), w / 2, y + 9, w / 2).right()
         << Texto(lit(QStringLiteral("Data: ")) + cab("data", Format::shortDate()) +
                      lit(QStringLiteral("   Hora: ")) + cab("hora", Format::longTime()),
                  0, y + 14, w)
         << Texto(lit(QStringLiteral("Vendedor:")), 0, y + 19, 20, 9, true)
         << Texto(cab("codigo_vendedor") + lit(QStringLiteral(" - ")) + cab("nome_vendedor"), 21, y + 19,
                  w - 21)
         << Texto(lit(QStringLiteral("Cliente:")), 0, y + 24, 20, 9, true)
         << Texto(cab("codigo_cliente") + lit(QStringLiteral(" - ")) + cab("nome_cliente"), 21, y + 24,
                  w - 21)
         << Texto(lit(QStringLiteral("Parcelas Recebidas")), 0, y + 32, w, 10, true);
    p.add(topo);

    Band colunas(7);
    colunas << Rotulo("Emissão", 0, 1, 30) << Rotulo("Documento", 32, 1, 40)
            << Rotulo("Vencimento", 74, 1, 30) << Rotulo("Valor", 106, 1, 40).right() << hline(0, 6.5, w);
    Band linha(5.5);
    linha << Campo(QStringLiteral("emissao"), 0, 0.3, 30, Format::shortDate())
          << text(field(QStringLiteral("documento")) + lit(QStringLiteral("/")) +
                      field(QStringLiteral("abc")),
                  32, 0.3, 40, 5)
                 .font(arial(9))
          << Campo(QStringLiteral("vencimento"), 74, 0.3, 30, Format::shortDate())
          << Campo(QStringLiteral("valor"), 106, 0.3, 40, dinheiro).right();
    // the receipt's amounts, two columns of label and value in a box
    static const std::pair<const char*, const char*> kValores[] = {{"Total", "total"},
                                                                   {"Juros", "juros"},
                                                                   {"Desconto", "desconto"},
                                                                   {"Dinheiro", "dinheiro"},
                                                                   {"Cheque Bom", "cheque_bom"},
                                                                   {"Cheque Pré", "cheque_pre"},
                                                                   {"Cartão", "cartao"},
                                                                   {"Ticket", "ticket"},
                                                                   {"Outros", "outros"},
                                                                   {"Troco", "troco"},
                                                                   {"Vale compra", "vale_compra"}};
    Band valores(40);
    valores << hline(0, 0.5, w) << box(0, 3, w, 35);
    const double metade = w / 2;
    int i = 0;
    for (const auto& [rotulo, coluna] : kValores) {
        // Fills the box from left to right, then down: the remainder chooses the column and the
        // whole division the row. "Desconto", third with i = 2, goes to the left at 10.5; "Vale
        // compra", with i = 10, to the left at 32.5. The box ends at 38, so it has room for one
        // more amount on the right, and a thirteenth would need a taller box and band.
        const double x = (i % 2) * metade, yy = 5 + (i / 2) * 5.5;
        valores << Texto(lit(QString::fromUtf8(rotulo)), x + 3, yy, 35, 9, true)
                << Texto(cab(coluna, dinheiro), x + 40, yy, metade - 45).right();
        ++i;
    }
    DataBand recebidas(QStringLiteral("Caimov2"));
    recebidas.withHeader(colunas).withDetail(linha).withFooter(valores);
    // The payment amounts are this band's footer, so it has to print even when the settlement has
    // no detail rows.
    recebidas.printWhenEmpty = true;
    p.add(recebidas);

    Band titulo(9);
    titulo << Texto(lit(QStringLiteral("Parcelas Restantes")), 0, 2, w, 10, true);
    p.add(titulo);
    Band colunas2(7);
    colunas2 << Rotulo("Emissão", 0, 1, 25) << Rotulo("Documento", 27, 1, 35)
             << Rotulo("Vencimento", 64, 1, 25) << Rotulo("Valor do Débito", 91, 1, 32).right()
             << Rotulo("Dias Atrs.", 125, 1, 20).right() << Rotulo("Valor Juros", 147, 1, w - 147).right()
             << hline(0, 6.5, w);
    // The value, days and interest are shown as the receber row holds them; the report does not
    // calculate them.
    Band linha2(5.5);
    linha2 << Campo(QStringLiteral("emissao"), 0, 0.3, 25, Format::shortDate())
           << text(field(QStringLiteral("documento")) + lit(QStringLiteral("/")) +
                       field(QStringLiteral("abc")),
                   27, 0.3, 35, 5)
                  .font(arial(9))
           << Campo(QStringLiteral("vencimento"), 64, 0.3, 25, Format::shortDate())
           << Campo(QStringLiteral("tmp_valor"), 91, 0.3, 32, dinheiro).right()
           << Campo(QStringLiteral("tmp_dias"), 125, 0.3, 20).right()
           << Campo(QStringLiteral("tmp_juros"), 147, 0.3, w - 147, dinheiro).right();
    DataBand restantes(QStringLiteral("Receber"));
    restantes.withHeader(colunas2).withDetail(linha2).withFooter(TotaisParcelasRestantes(w));
    // A customer with nothing left to pay still gets the headings and the totals.
    restantes.printWhenEmpty = true;
    p.add(restantes);
    p.pageFooter = RodapePaginasRecebimento(w);
    return r;
}

report::Report PreparaRelatorioRecibo(db::Connection& c, int estacao, qint64 lancamento,
                                      const TDadosRecibo& dados) {
    report::Report r = RelatorioRecibo();
    db::Result mov = c.exec(QStringLiteral("select *from caimov1 where lancamento = :wLANC"),
                            {{QStringLiteral("wLANC"), lancamento}});
    // The customer is taken before `mov` is moved into the report, since the result must not be
    // read after that. Without a movement the parameter is NULL, and as a comparison with NULL is
    // not true in SQL, the list of open installments comes out empty; a movement without a
    // customer looks for code 0.
    const QVariant cliente =
        mov.isEmpty() ? QVariant()
                      : QVariant::fromValue(mov.integer(0, QStringLiteral("codigo_cliente")).value_or(0));
    r.bind(QStringLiteral("Caimov1"), std::move(mov));
    // The amount is the one on the detail row, what this settlement booked, while dates and
    // document come from the installment. The join leaves out a detail whose installment is no
    // longer in receber.
    r.bind(
        QStringLiteral("Caimov2"),
        c.exec(QStringLiteral("select r.emissao, r.documento, r.abc, r.vencimento, c2.valor from caimov2 c2, "
                              "receber r where c2.lanc_receber = r.lancamento and c2.lancamento = :wLANC "
                              "order by c2.pk"),
               {{QStringLiteral("wLANC"), lancamento}}));
    // These are the installments open when the report is run, so printing an older settlement
    // shows today's remainder, not that of its own day.
    r.bind(QStringLiteral("Receber"),
           c.exec(QStringLiteral("SELECT *FROM RECEBER WHERE CODIGO_CLIENTE =:wCOD AND RECEBIDO = 'N' "
                                 "order by documento, vencimento, lancamento"),
                  {{QStringLiteral("wCOD"), cliente}}));
    // The logo is set only when the shop's settings name one; otherwise the parameter stays unset.
    const QString logomarca = LigaLojaRecebimento(r, c, estacao, dados.parametrosNFE);
    if (!logomarca.trimmed().isEmpty())
        r.setParam(QStringLiteral("pLogo"), dados.logo);
    return r;
}

// The whole course runs inside the try, reading the options included, so a failure derived from
// std::exception ends in a message to the operator and does not reach the caller.
void ImprimeRecibo(db::Connection& c, int estacao, const TDadosRecibo& dados, const db::Result& recibo,
                   const QList<TParcelaReceber>& abertas) {
    try {
        const TOpcoesRecibo o = LeOpcoesRecibo(c, estacao);
        const TImpressoraCaixa impressora = LeImpressoraCaixa(c, estacao);
        const TSaidaComprovante saida = SaidaComprovante(impressora.impressora);
        // A station set not to print receipts is not asked for one.
        if (impressora.impressora.left(2) == QLatin1String("00"))
            return;
        // With the question switched off the receipt is printed without asking, unless the output
        // is one that offers the page report.
        if (o.pergunta && !Pergunta(QStringLiteral("Deseja Imprimir o Recibo?")))
            return;
        if (saida == TSaidaComprovante::Nenhuma) {
            // Asked for and nothing to print it on: the operator is told where the printer is set.
            if (o.pergunta)
                Alerta(QString::fromUtf8(kSemImpressoraRecibo));
            return;
        }
        // Both copies are built from the same rows, options and printer; only the second-copy flag
        // differs.
        const auto imprime = [&](bool segunda) {
            EnviaComprovante(impressora, ComprovanteRecibo(saida, dados, recibo, abertas, o,
                                                           impressora.numero_linhas_pular, segunda));
        };
        // the page printers may take the page report instead of the text
        if (saida == TSaidaComprovante::Texto && Pergunta(QString::fromUtf8(kPerguntaJatoTinta))) {
            // Without receipt rows the report is prepared for settlement 0.
            report::Report r = PreparaRelatorioRecibo(
                c, estacao,
                recibo.rows() > 0 ? recibo.integer(0, QStringLiteral("lancamento")).value_or(0) : 0, dados);
            report::execute(r, dados.pai);
        } else {
            imprime(false);
        }
        // The offer to print again belongs to stations that ask; the others print once and stop
        // here.
        if (!o.pergunta)
            return;
        const QString novamente = QStringLiteral("Deseja Imprimir novamente???");
        // The station's foco_botao_nao selects the form of this question only. A yes prints the
        // text receipt as second copy, also when the page report was chosen the first time.
        if (o.focoNao ? TFrmMenu::perguntaNao(novamente) : Pergunta(novamente))
            imprime(true);
    } catch (const std::exception&) {
        Alerta(QString::fromUtf8(kFalhaRecibo));
    }
}

} // namespace tulvar::receivables
