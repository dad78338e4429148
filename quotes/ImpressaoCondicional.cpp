/*
 * Prints the consignment slip. The consignment, the station's settings and the customer's address
 * are gathered in a TDadosSlip, from which one routine composes the text lines for the matrix,
 * receipt and raw outputs; the fourth output is a laid-out report. EscolheSaidaSlip picks the
 * output from the station's printer code and ImprimeVia makes one copy. Text goes to the printer
 * inside ImprimeVia, while a report appears only when mostra is called on the result, so callers
 * do both.
 */
#include "quotes/ImpressaoCondicional.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/DataSource.h"
#include "platform/report/Render.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

namespace tulvar::quotes {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kCrLf = QStringLiteral("\r\n");
// Columns of a slip line. The fixed parts below are cut to add up to it, as in 20 + 28, 25 + 23
// and 13 + 3 + 32, so a change here means changing them too.
constexpr int kLargura = 48;

// Half to even: 0.125 is shown with 12 hundredths and 0.135 with 14.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// The number's shortest text: no trailing zero decimals, a comma, no thousands dots.
QString Quantidade(const Decimal& v) {
    return FormatoGeral(v);
}

// Trims before fitting, so that blanks stored around a value do not use up the n columns. R does
// the same on the other side.
QString L(const QString& t, int n) {
    return TextoAEsquerda(t.trimmed(), n);
}
QString R(const QString& t, int n) {
    return TextoADireita(t.trimmed(), n);
}

// Holds just the labels that depend on the layout or on the reprint; the fixed ones are written
// directly in LinhasSlipCondicional.
struct Rotulos {
    QString titulo, numero, emissao, endereco, pecas;
};

// The title is centred in 28 or 25 columns for the two outputs that emphasise it, and in the full
// width for the raw one, which ignores the title mark and gets it in capitals.
Rotulos RotulosDe(TLayoutSlip layout, const TDadosSlip& d) {
    const QString& titulo = d.titulo;
    // The reprint's labels keep their accents, and the dot-matrix and receipt ones their "§".
    const bool re = d.reimpressao;
    switch (layout) {
    case TLayoutSlip::Matricial:
        return {TextoAoCentro(titulo, 28), re ? S("N§ Lanc.: ") : S("Nº Lanc.: "), S("Emissão: "),
                S("Endereço: "), S("Qtd Total De Peças:")};
    case TLayoutSlip::Bobina:
        if (re)
            return {TextoAoCentro(titulo, 25), S("N§ Lanc.: "), S("Emissão: "), S("Endereço: "),
                    S("Qtd Total De Peças:")};
        return {TextoAoCentro(titulo, 25), S("NO Lanc.: "), S("Emissao: "), S("Endereco: "),
                S("Qtd Total De Pecas:")};
    case TLayoutSlip::Bruta:
        break;
    }
    return {TextoAoCentro(titulo.toUpper(), kLargura), S("N§ Lanc.: "), S("Emissao: "), S("Endereco: "),
            re ? S("Qtd Total De Peças:") : S("Qtd Total De Pecas:")};
}

QString Data(const QDate& d) {
    // A missing date prints as nothing, leaving its label alone on the slip.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TSlipCondicional LeSlipCondicional(db::Connection& c, qint64 numero) {
    const db::Params p{{S("pNum"), numero}};
    const db::Result h = c.exec(S("SELECT * FROM condicional1 WHERE numero = :pNum"), p);
    TSlipCondicional s;
    // Only a missing header is an error; a consignment without lines gives a slip with an empty
    // product list.
    if (h.isEmpty())
        throw Failure(S("Condicional ") + QString::number(numero) + S(" não encontrado."));
    s.numero = numero;
    s.emissao = h.date(0, S("emissao")).value_or(QDate());
    s.codigo_cliente = h.text(0, S("codigo_cliente"));
    s.nome_cliente = h.text(0, S("nome_cliente"));
    s.codigo_vendedor = h.text(0, S("codigo_vendedor"));
    s.nome_vendedor = h.text(0, S("nome_vendedor"));
    s.total = h.decimalOr(0, S("total"));
    s.total_prazo = h.decimalOr(0, S("total_prazo"));
    // Columns obs1 to obs4 go into positions 0 to 3.
    for (int i = 0; i < 4; ++i)
        s.obs[size_t(i)] = h.text(0, S("obs") + QString::number(i + 1));
    const db::Result l = c.exec(S("SELECT * FROM condicional2 WHERE numero = :pNum ORDER BY pk"), p);
    // The values are matched to the fields of TLinhaSlipCondicional by position, so the order here
    // must follow its declaration.
    for (int i = 0; i < l.rows(); ++i)
        s.linhas.append({l.integer(i, S("codigo_produto")).value_or(0), l.text(i, S("nome_produto")),
                         l.text(i, S("un")), l.decimalOr(i, S("valor_un")), l.decimalOr(i, S("qtd")),
                         l.decimalOr(i, S("valor_total")), l.decimalOr(i, S("valor_un_prazo")),
                         l.decimalOr(i, S("valor_total_prazo"))});
    return s;
}

TParametrosSlip LeParametrosSlip(db::Connection& c, int estacao) {
    const db::Result r =
        c.exec(S("SELECT * FROM parametros_condicional WHERE estacao = :pEst"), {{S("pEst"), estacao}});
    TParametrosSlip p;
    // A station without a settings row gets the defaults of TParametrosSlip instead of an error.
    if (r.isEmpty())
        return p;
    p.impressora = r.text(0, S("impressora"));
    p.porta = r.text(0, S("porta"));
    p.outra_impressora = r.text(0, S("outra_impressora"));
    p.mensagem1 = r.text(0, S("mensagem1"));
    p.mensagem2 = r.text(0, S("mensagem2"));
    p.numero_linhas_pular = int(r.integer(0, S("numero_linhas_pular")).value_or(0));
    return p;
}

TClienteSlip LeClienteSlip(db::Connection& c, const QString& codigo) {
    bool ok = false;
    const qint64 cod = codigo.trimmed().toLongLong(&ok);
    TClienteSlip k;
    // A customer code that is not a number gives blank address fields without a query; so does a
    // code that has no record.
    if (!ok)
        return k;
    const db::Result r = c.exec(S("SELECT endereco, bairro, numero, nome_cidade, nome_estado, telefone, "
                                  "telefone_empresa FROM clientes WHERE codigo = :pCod"),
                                {{S("pCod"), cod}});
    if (r.isEmpty())
        return k;
    // Filled by position: the order of the SELECT list has to match the fields of TClienteSlip.
    return {r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), r.text(0, 4), r.text(0, 5), r.text(0, 6)};
}

// Leaves the company name, the document name and the reprint settings at their defaults, for the
// caller to fill in. The time is read once here, so copies made from the same data show the same
// hour.
TDadosSlip LeDadosSlip(db::Connection& c, int estacao, const TSlipCondicional& slip) {
    TDadosSlip d;
    d.slip = slip;
    d.parametros = LeParametrosSlip(c, estacao);
    d.cliente = LeClienteSlip(c, slip.codigo_cliente);
    d.agora = Clock::now();
    d.titulo = S("Condicional");
    return d;
}

// Gives plain text with no printer commands; each output translates the title mark in its own way
// and adds its own line ends.
QList<TLinhaSlip> LinhasSlipCondicional(TLayoutSlip layout, const TDadosSlip& d) {
    const Rotulos r = RotulosDe(layout, d);
    const TSlipCondicional& s = d.slip;
    const TClienteSlip& k = d.cliente;
    QList<TLinhaSlip> t;
    const auto add = [&t](const QString& texto, bool titulo = false) { t.append({texto, titulo}); };
    const QString a = Replicate(QStringLiteral("-"), kLargura);
    add(a);
    add(QString());
    add(TextoAoCentro(d.empresa, kLargura));
    add(QString());
    add(r.titulo, true);
    add(QString());
    add(TextoAoCentro(S("Sem Valor Fiscal"), kLargura));
    add(QString());
    add(L(S("Data: ") + Data(d.agora.date()), 20) +
        R(S("Hora: ") + d.agora.time().toString(QStringLiteral("hh:mm:ss")), 28));
    add(QString());
    add(L(r.numero + QString::number(s.numero), 25) + L(r.emissao + Data(s.emissao), 23));
    add(L(S("Vendedor: ") + s.codigo_vendedor + S(" - ") + s.nome_vendedor.trimmed(), kLargura));
    add(QString());
    add(L(S("Cliente: ") + s.codigo_cliente + S(" - ") + s.nome_cliente.trimmed(), kLargura));
    add(L(r.endereco + k.endereco.trimmed(), kLargura));
    add(L(S("Bairro: ") + k.bairro.trimmed(), kLargura));
    add(L(S("Fone Res: ") + k.telefone, 28) + L(S("Com: ") + k.telefone_empresa, 20));
    add(QString());
    add(S("Total........: ") + R(Dinheiro(s.total), 14));
    add(QString());
    add(TextoAoCentro(S("Produtos"), kLargura));
    add(a);
    Decimal pecas(0, 2);
    for (const TLinhaSlipCondicional& l : s.linhas) {
        add(L(QString::number(l.codigo_produto), 13) + S(" - ") + L(l.nome_produto, 32));
        // The line total is the stored one and is not worked out again from price and quantity.
        add(R(Dinheiro(l.valor_un), 14) + S(" x ") + R(Quantidade(l.qtd), 10) + S(" = ") +
            R(Dinheiro(l.valor_total), 14));
        // Quantities are added whatever their unit: 2 of one product and 1.5 of another count as
        // 3.5.
        pecas += l.qtd;
    }
    add(a);
    add(L(r.pecas, 30) + R(Quantidade(pecas), 14));
    add(QString());
    // The messages go as stored: neither trimmed nor cut to the slip's width.
    for (const QString& m : {d.parametros.mensagem1, d.parametros.mensagem2})
        if (!m.trimmed().isEmpty())
            add(m);
    // The raw slip ends with the messages, without a closing rule.
    if (layout != TLayoutSlip::Bruta) {
        add(QString());
        add(a);
    }
    return t;
}

// Asks anew at each call for codes 01 and 03, so a second copy can go to another output than the
// first. The two codes part later, in ImprimeMatricial, where 03 names its own printer. A code
// outside the four prints nothing.
TSaidaSlip EscolheSaidaSlip(const TParametrosSlip& p) {
    const QString codigo = p.codigo();
    if (codigo == QLatin1String("01") || codigo == QLatin1String("03"))
        return Pergunta(S("Deseja Imprimir Na Jato de Tinta/Laser ?")) ? TSaidaSlip::Relatorio
                                                                       : TSaidaSlip::Matricial;
    if (codigo == QLatin1String("02"))
        return TSaidaSlip::Bobina;
    if (codigo == QLatin1String("04"))
        return TSaidaSlip::Bruta;
    return TSaidaSlip::Nenhuma;
}

namespace {

bool ImprimeMatricial(const TDadosSlip& d) {
    const TParametrosSlip& p = d.parametros;
    funcoes_impressoras_detail::registraImpressorasDoSistema();
    print::TextPrinter tp;
    // Code 01 sets no printer name here; only 03 looks for the other printer.
    if (p.codigo() == QLatin1String("03")) {
        const QString nome = p.outra_impressora.trimmed();
        bool instalada = false;
        // Compared without regard to case, so a name stored as "EPSON" finds an installed "Epson".
        for (const QString& i : ListaImpressoras())
            instalada = instalada || i.compare(nome, Qt::CaseInsensitive) == 0;
        if (instalada) {
            tp.setPrinterName(nome);
        } else {
            // the component's own answer to a printer that is not there: its dialog
            Alerta(S("A impressora selecionada ( %1 ) não é válida").arg(nome));
            tp.setShowDialog(true);
        }
    }
    tp.setTitle(d.documento);
    tp.setQuality(print::TextPrinter::Quality::Draft);
    tp.setLineSpacing(print::TextPrinter::LineSpacing::Lpi6);
    tp.font().pitch = print::TextPrinter::Pitch::Cpi10;
    tp.font().size = print::TextPrinter::FontSize::Condensed;
    // False tells ImprimirCondicional that no copy came out, and the second one is then not
    // offered.
    if (!tp.beginDoc())
        return false;
    for (const TLinhaSlip& l : LinhasSlipCondicional(TLayoutSlip::Matricial, d)) {
        // Set for every line, because the font keeps its state: the line after the title has to go
        // back to condensed.
        tp.font().size =
            l.titulo ? print::TextPrinter::FontSize::Default : print::TextPrinter::FontSize::Condensed;
        tp.font().bold = l.titulo;
        tp.print(0, l.texto);
    }
    // The title settings are undone before the skipped lines, so that these advance in the normal
    // type.
    tp.font().size = print::TextPrinter::FontSize::Condensed;
    tp.font().bold = false;
    if (p.numero_linhas_pular > 0)
        tp.newLine(p.numero_linhas_pular);
    tp.endDoc(false);
    return true;
}

// An answer below 1 is a failure, which is reported without stopping the print.
void FechaPortaAvisando() {
    if (print::FechaPorta() < 1)
        Alerta(S("Problemas Ao Fechar A Porta De Comunicação !"));
}

bool ImprimeBobina(const TDadosSlip& d) {
    // Closes the port before opening it, in case it was left open.
    FechaPortaAvisando();
    if (print::IniciaPorta(d.parametros.porta.trimmed()) < 1)
        Alerta(S("Problemas Ao Abrir A Porta De Comunicação !"));
    for (const TLinhaSlip& l : LinhasSlipCondicional(TLayoutSlip::Bobina, d)) {
        const int destaque = l.titulo ? 1 : 0;
        // An empty line goes out as one blank, so that the call always has some text before the
        // line end. The title switches on both of the last two arguments.
        print::FormataTX((l.texto.isEmpty() ? QStringLiteral(" ") : l.texto) + kCrLf, 2, 0, 0, destaque,
                         destaque);
    }
    // With 3 lines to skip this sends a blank and three line ends; a count of zero or less sends
    // the blank alone.
    print::FormataTX(QStringLiteral(" ") + kCrLf.repeated(d.parametros.numero_linhas_pular), 2, 0, 0, 0, 0);
    FechaPortaAvisando();
    return true;
}

bool ImprimeBruta(const TDadosSlip& d) {
    const TParametrosSlip& p = d.parametros;
    // The entry always prints on the other printer; the reprint only when the sale settings say
    // so, and otherwise on the default printer as it stands. The default is put back either way.
    const bool troca = !d.reimpressao || d.setaImpressoraPadrao;
    ImprimirNaImpressora(troca ? p.outra_impressora : QString(), [&] {
        print::RawPrinter r;
        r.openDoc(d.documento);
        r.sendBytes(QByteArray("\x1B\x40", 2));
        for (const TLinhaSlip& l : LinhasSlipCondicional(TLayoutSlip::Bruta, d))
            r.sendData(l.texto + kCrLf);
        // The reprint sends the closing bytes after a single line end and skips the lines
        // afterwards; the first print skips the lines before those bytes.
        if (d.reimpressao) {
            r.sendData(kCrLf);
            r.sendBytes(QByteArray("\x1B\x6D", 2));
            r.sendData(kCrLf.repeated(p.numero_linhas_pular));
        } else {
            r.sendData(kCrLf.repeated(p.numero_linhas_pular));
            r.sendBytes(QByteArray("\x1B\x6D", 2));
        }
        r.closeDoc();
    });
    return true;
}

} // namespace

// Returns false for the two outputs that send no text: the report, which ImprimeVia builds itself,
// and no output at all.
bool ImprimeViaTexto(TSaidaSlip saida, const TDadosSlip& d) {
    switch (saida) {
    case TSaidaSlip::Matricial:
        return ImprimeMatricial(d);
    case TSaidaSlip::Bobina:
        return ImprimeBobina(d);
    case TSaidaSlip::Bruta:
        return ImprimeBruta(d);
    case TSaidaSlip::Relatorio:
    case TSaidaSlip::Nenhuma:
        break;
    }
    return false;
}

TViaSlip ImprimeVia(TSaidaSlip saida, const TDadosSlip& d) {
    TViaSlip v;
    v.saida = saida;
    if (saida == TSaidaSlip::Relatorio) {
        v.relatorio.emplace(RelatorioCondicional(d));
        // laid out now, so that an error of the report reaches the caller before anything is kept
        (void)v.relatorio->dump();
        // For a report this means that it was laid out without error; nothing has been shown yet.
        v.impressa = true;
    } else {
        v.impressa = ImprimeViaTexto(saida, d);
    }
    return v;
}

// Does nothing for a copy already sent as text, so callers need not ask which output was used.
void TViaSlip::mostra(QWidget* pai) {
    if (relatorio)
        report::execute(*relatorio, pai);
}

void SegundaViaCondicional(const TDadosSlip& d, QWidget* pai) {
    if (!Pergunta(S("Deseja Imprimir Segunda Via?")))
        return;
    ImprimeVia(EscolheSaidaSlip(d.parametros), d).mostra(pai);
}

void ImprimirCondicional(const TDadosSlip& d, QWidget* pai) {
    TViaSlip primeira = ImprimeVia(EscolheSaidaSlip(d.parametros), d);
    primeira.mostra(pai);
    // The first copy is shown before the question. With no output chosen, or a matrix print that
    // did not start, the question is skipped.
    if (primeira.impressa)
        SegundaViaCondicional(d, pai);
}

void ReimprimirCondicional(const TDadosSlip& d, QWidget* pai) {
    // Makes two copies without asking whether a second is wanted, though codes 01 and 03 still ask
    // for the output before each one.
    for (int via = 0; via < 2; ++via)
        ImprimeVia(EscolheSaidaSlip(d.parametros), d).mostra(pai);
}

} // namespace tulvar::quotes
