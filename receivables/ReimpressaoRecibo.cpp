/*
 * Reprints a stored settlement's receipt from rows already read from the database. ReimprimeRecibo
 * reads the station's settings afresh and lets the first two characters of the printer name choose
 * the path: the page report, or a text voucher built line by line. The voucher is built in full
 * before a printer is opened, so an unknown code or an empty posting ends without a print job.
 * Layout "05" is driven here directly, while "02" and "04" go through the shared EnviaComprovante.
 * The caller runs ConsultaLancamentoRecibo first and passes its result in.
 */
#include "receivables/ReimpressaoRecibo.h"

#include "platform/print/TextPrinter.h"
#include "platform/report/Render.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

using tulvar::print::PrintError;
using tulvar::print::TextPrinter;

namespace tulvar::receivables {

namespace {

using C = TCampoLinha;
constexpr int kLargura = kLarguraComprovante;

QString Regua() {
    return Replicate(QStringLiteral("-"), kLargura);
}

// A null number prints as nothing, not as 0.
QString Numero(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

// Null reads as zero with two decimals, so callers can test the sign or print the value without
// handling null themselves.
Decimal Valor(const db::Result& r, int linha, const char* coluna) {
    return r.decimal(linha, QLatin1String(coluna)).value_or(Decimal(0, 2));
}

// A title of the raw layout: the same text struck three times over one line, so that a printer
// without bold darkens it.
QString Tres(const QString& linha) {
    return linha + u'\r' + linha + u'\r' + linha;
}

QString LugarEData(const TConfigSistema& e, const QDate& hoje) {
    return TextoAoCentro(e.DadosAdicionais.CidadeEmpresa.trimmed() + QStringLiteral(" ") +
                             QString::number(hoje.day()) + QStringLiteral(" de ") + MesExtenso(hoje.month()) +
                             QStringLiteral(" de ") + QString::number(hoje.year()),
                         kLargura);
}

// The "05" layout on the station's other printer: the form's settings, no dialog, and the paper
// left where it stops.
void ImprimeMatricial(const TParametrosReimpressao& p, const TComprovante& c) {
    // This layout goes to `outra_impressora`; `impressora` only supplied the code that led here.
    TextPrinter t(p.outra_impressora);
    t.setTitle(c.documento);
    t.setQuality(TextPrinter::Quality::Draft);
    t.setLineSpacing(TextPrinter::LineSpacing::Lpi6);
    t.paper() = TextPrinter::Paper{80, 66, false};
    t.font().pitch = TextPrinter::Pitch::Cpi10;
    t.font().size = TextPrinter::FontSize::Condensed;
    t.beginDoc();
    for (const TLinhaComprovante& l : c.linhas) {
        // The font setting carries over from line to line, so it is set for every line, not only
        // for titles.
        t.font().bold = l.titulo;
        t.print(0, l.texto);
    }
    // The last line may have been a title; bold is switched off before the feed.
    t.font().bold = false;
    if (c.avanco > 0)
        t.newLine(c.avanco);
    t.endDoc(false);
}

} // namespace

// Each row repeats the posting's header columns beside one installment, so header values are read
// from row 0 and installments from every row. These are inner joins: a `caimov2` line without its
// `receber` record yields no row. The order by `c2.pk` fixes the order in which the receipt lists
// the documents.
db::Result ConsultaLancamentoRecibo(db::Connection& c, qint64 lancamento) {
    return c.exec(
        QStringLiteral(
            "SELECT c1.lancamento, c1.data, c1.codigo_cliente, c1.nome_cliente, c1.total, c1.dinheiro, "
            "c1.cheque_bom, c1.cheque_pre, c1.cartao, c1.ticket, c1.outros, c1.troco, c1.desconto, "
            "c1.juros, c1.vale_compra, c1.codigo_vendedor, c1.nome_vendedor, "
            "c2.documento, c2.abc, r.vencimento, r.documento_vendas, c2.valor, c2.tmp_valor "
            "FROM caimov1 c1, caimov2 c2, receber r "
            "WHERE c1.lancamento = :nLanc AND c2.lancamento = c1.lancamento "
            "AND r.lancamento = c2.lanc_receber ORDER BY c2.pk"),
        {{QStringLiteral("nLanc"), lancamento}});
}

TParametrosReimpressao LeParametrosReimpressao(db::Connection& c, int estacao) {
    const db::Result r = c.exec(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :pEst"),
                                {{QStringLiteral("pEst"), estacao}});
    TParametrosReimpressao p;
    // A station without a settings row keeps the defaults. Its printer code is then empty, matches
    // no layout, and ReimprimeRecibo returns Nenhuma.
    if (r.isEmpty())
        return p;
    p.impressora = r.text(0, QStringLiteral("impressora"));
    p.porta = r.text(0, QStringLiteral("porta"));
    p.outra_impressora = r.text(0, QStringLiteral("outra_impressora"));
    p.linhasPular = int(r.integer(0, QStringLiteral("numero_linhas_pular")).value_or(0));
    p.valorRecebido = r.text(0, QStringLiteral("parcela_referente")).trimmed() == u"N";
    p.mensagem1 = r.text(0, QStringLiteral("mensagem1"));
    p.mensagem2 = r.text(0, QStringLiteral("mensagem2"));
    return p;
}

// Cuts by character count, even inside a word. A text of 100 characters gives lines of 48, 48 and
// 4; one of 30 gives the text and an empty line; one of exactly 96 gives two lines, as the loop
// starts at 96.
QStringList LinhasExtenso(const QString& extenso) {
    QStringList l{extenso.left(kLargura), extenso.mid(kLargura, kLargura)};
    for (int i = 2 * kLargura; i < extenso.size(); i += kLargura)
        l << extenso.mid(i, kLargura);
    return l;
}

TComprovante ComprovanteReimpressao(const QString& codigo, const TDadosReimpressao& dados,
                                    const db::Result& r, const TParametrosReimpressao& p) {
    TComprovante c;
    const bool bobina = codigo == u"02", bruta = codigo == u"04", matricial = codigo == u"05";
    // The empty-result test comes first because everything below reads row 0. An empty voucher is
    // the sign to ReimprimeRecibo that there is nothing to print.
    if ((!bobina && !bruta && !matricial) || r.isEmpty())
        return c;
    c.documento = dados.titulo;
    c.avanco = p.linhasPular;
    // These three are fixed for a reprint; TParametrosReimpressao carries no setting for them.
    c.fonte = false;
    c.corte = false;
    c.tornaPadrao = true;
    const QString& empresa = dados.empresa.NomeEmpresa;
    // The raw layout has no title flag to rely on, so it overstrikes the text centred over the
    // full 48 columns and ignores `largura`. The other two flag the line as a title and centre it
    // in the narrower width passed in.
    const auto titulo = [&](const QString& texto, int largura) {
        if (bruta)
            c.linha(Tres(TextoAoCentro(texto, kLargura)));
        else
            c.linha(TextoAoCentro(texto, largura), true);
    };
    c.linha(Regua()).linha(QString());
    titulo(empresa, bobina ? 23 : 30);
    c.linha(QString(), matricial);
    titulo(QStringLiteral("RECIBO DE PAGAMENTO"), bobina ? kLarguraTituloBobina : 30);
    c.linha(QString());
    // The two fields fill the line exactly: 20 + 28 = 48 columns.
    c.linha(TextoAEsquerda(QStringLiteral("Data: ") + DataComprovante(dados.agora.date()), 20) +
            TextoADireita(QStringLiteral("Hora: ") + HoraComprovante(dados.agora.time()), 28));
    if (bruta) {
        c.linha(LinhaCampos(
            {C::L(QStringLiteral("Nº Lancamento: ") + Numero(r.integer(0, QStringLiteral("lancamento"))),
                  kLargura, true)}));
        c.linha(Regua());
        // Each label is paired with the column of `caimov1` it prints. The labels hold accented
        // letters, hence fromUtf8 below.
        static const std::pair<const char*, const char*> kMeios[] = {
            {"Desconto....: ", "desconto"},   {"Dinheiro....: ", "dinheiro"},
            {"Cheque Bom..: ", "cheque_bom"}, {"Cheque Pré..: ", "cheque_pre"},
            {"Cartão......: ", "cartao"},     {"Ticket......: ", "ticket"},
            {"Outros......: ", "outros"},     {"Troco.......: ", "troco"}};
        // Only amounts above zero get a line, and null counts as zero: a posting with 50.00 in
        // `dinheiro` and nothing else prints that one line.
        for (const auto& [rotulo, coluna] : kMeios)
            if (Valor(r, 0, coluna).sign() > 0)
                c.linha(QString::fromUtf8(rotulo) + ValorComprovante(Valor(r, 0, coluna)));
        c.linha(Regua());
    } else {
        c.linha(QString());
    }
    c.linha(QStringLiteral("Recebemos Do Sr(a): ") + Numero(r.integer(0, QStringLiteral("codigo_cliente"))));
    c.linha(r.text(0, QStringLiteral("nome_cliente")));
    const Decimal total = Valor(r, 0, "total");
    c.linha(QStringLiteral("A Quantia De: ") + ValorComprovante(total));
    // The amount is brought to two decimals before it is put into words, with halves going to the
    // even digit: 10.125 becomes 10.12 and 10.135 becomes 10.14.
    for (const QString& l : LinhasExtenso(Extenso(total.rounded(2, Rounding::HalfEven))))
        c.linha(l);
    c.linha(QStringLiteral("Referente Ao Pagamento Do(s) Seguinte(s)"))
        .linha(QStringLiteral("Documento(s):"))
        .linha(QStringLiteral("Documento    Vencimento Valor Recebido"))
        .linha(QStringLiteral("------------ ---------- --------------"));
    for (int i = 0; i < r.rows(); ++i) {
        const std::optional<QDate> vencimento = r.date(i, QStringLiteral("vencimento"));
        // The setting picks the column for the whole list: `valor` when `parcela_referente` is
        // "N", otherwise `tmp_valor`.
        const Decimal valor = Valor(r, i, p.valorRecebido ? "valor" : "tmp_valor");
        // Widths 13 + 11 + 14 = 38 match the heading above, where the first two columns are 12 and
        // 10 wide plus one blank each. Change both together.
        c.linha(LinhaCampos(
            {C::L(Numero(r.integer(i, QStringLiteral("documento"))) + u'/' + r.text(i, QStringLiteral("abc")),
                  13, true),
             C::L(vencimento ? DataComprovante(*vencimento) : QString(), 11),
             C::R(ValorComprovante(valor), 14, true)}));
    }
    c.linha(QString());
    // A blank message leaves no empty line behind; a filled one prints as stored, untrimmed.
    for (const QString& m : {p.mensagem1, p.mensagem2})
        if (!m.trimmed().isEmpty())
            c.linha(m);
    c.linha(QString());
    c.linha(LugarEData(dados.empresa, dados.agora.date()));
    c.linha(QString()).linha(QString());
    c.linha(TextoAoCentro(Replicate(QStringLiteral("-"), 38), kLargura));
    c.linha(TextoAoCentro(empresa, kLargura));
    c.linha(QString());
    if (!bruta)
        c.linha(Regua());
    return c;
}

// `dados` serves the text layouts and `pagina` the page report; only one of them is used in a
// given call.
TResultadoReimpressao ReimprimeRecibo(db::Connection& c, int estacao, const TDadosReimpressao& dados,
                                      const TDadosRecibo& pagina, const db::Result& lancamento) {
    const TParametrosReimpressao p = LeParametrosReimpressao(c, estacao);
    const QString codigo = p.codigo();
    if (lancamento.isEmpty())
        return TResultadoReimpressao::Nenhuma;
    if (codigo == u"01" || codigo == u"03") {
        // The page report takes only the posting's number from `lancamento` and is prepared from
        // the database through `c`, not from the rows passed in.
        report::Report r = PreparaRelatorioRecibo(
            c, estacao, lancamento.integer(0, QStringLiteral("lancamento")).value_or(0), pagina);
        return report::execute(r, pagina.pai) ? TResultadoReimpressao::Enviada
                                              : TResultadoReimpressao::Nenhuma;
    }
    const TComprovante comprovante = ComprovanteReimpressao(codigo, dados, lancamento, p);
    if (comprovante.linhas.isEmpty())
        return TResultadoReimpressao::Nenhuma;
    try {
        // The dot-matrix path reports failure only by PrintError, so reaching the return means the
        // job was sent.
        if (codigo == u"05") {
            ImprimeMatricial(p, comprovante);
            return TResultadoReimpressao::Enviada;
        }
        TImpressoraCaixa impressora;
        impressora.impressora = p.impressora;
        impressora.porta = p.porta;
        impressora.outra_impressora = p.outra_impressora;
        impressora.numero_linhas_pular = p.linhasPular;
        return EnviaComprovante(impressora, comprovante) ? TResultadoReimpressao::Enviada
                                                         : TResultadoReimpressao::Falhou;
    } catch (const PrintError& e) {
        Alerta(e.message());
        return TResultadoReimpressao::Falhou;
    }
}

} // namespace tulvar::receivables
