/*
 * Prints the 48-column receipt of a sale, composed once and sent to one of two outputs. Recibo48
 * builds the lines from the print context and hands them to a TFolha48, whose two implementations
 * put a line, a blank or the title on the text printer or through the receipt printer's library.
 * The public functions prepare the output, run Recibo48 and then finish the job or close the port.
 * The `bobina` flag has to agree with the sheet passed along, because it picks the blocks while
 * the sheet picks the device.
 */
#include "printing/ReciboTexto.h"

#include "platform/core/Clock.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/print/TextPrinter.h"
#include "printing/ReciboBruto.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

namespace tulvar::printing {

namespace {

using C = TCampoLinha;
using print::TextPrinter;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Fields that share a line are sized to fill this width: 20 + 28 for date and hour, 25 + 23 for
// document and issue date, 13 + 3 + 32 for an item's code, separator and name.
constexpr int kLargura = 48;

QString D(int n) {
    return Replicate(QStringLiteral("-"), n);
}

// Where the lines of a 48-column receipt go.
class TFolha48 {
public:
    virtual ~TFolha48() = default;
    virtual void linha(const QString& texto) = 0;
    virtual void branco() = 0;
    // The title: bold, in the receipt's larger letters.
    virtual void titulo(const QString& texto) = 0;
};

// Keeps a reference, so the printer has to outlive the sheet; starting and ending the job stays
// with ImprimeReciboTexto.
class TFolhaTexto : public TFolha48 {
public:
    explicit TFolhaTexto(TextPrinter& p) : p_(p) {}
    void linha(const QString& texto) override { p_.print(0, texto); }
    void branco() override { p_.newLine(1); }
    void titulo(const QString& texto) override {
        // The printer keeps its font between calls, so lines before the title come out in the font
        // the caller had set.
        p_.font().size = TextPrinter::FontSize::Default;
        p_.font().bold = true;
        p_.print(0, texto);
        // Everything after the title is condensed.
        p_.font().size = TextPrinter::FontSize::Condensed;
        p_.font().bold = false;
    }

private:
    TextPrinter& p_;
};

class TFolhaBobina : public TFolha48 {
public:
    void linha(const QString& texto) override { print::FormataTX(texto + S("\r\n"), 2, 0, 0, 0, 0); }
    // The library prints nothing for an empty text.
    void branco() override { linha(S(" ")); }
    // The last two arguments, 0 for an ordinary line, are what sets the title apart.
    void titulo(const QString& texto) override { print::FormataTX(texto + S("\r\n"), 2, 0, 0, 1, 1); }
};

// How an installment due today is marked.
enum class TMarcaEntrada { Nenhuma, Junta, Afastada };

// Junta passes today's date on and leaves the marking to LinhaParcela. The other two pass a null
// date, and Afastada appends its own text here: an installment due on the day of printing ends in
// "  (ENTRADA PAGA)", one due a day later does not.
QString Parcela48(int x, const TParcelaImpressa& p, TMarcaEntrada marca) {
    const QDate hoje = Clock::today();
    if (marca == TMarcaEntrada::Junta)
        return LinhaParcela(x, p, hoje);
    QString l = LinhaParcela(x, p, QDate());
    if (marca == TMarcaEntrada::Afastada && p.vencimento.isValid() && p.vencimento == hoje)
        l += S("  (ENTRADA PAGA)");
    return l;
}

QString LinhaTotal(const Decimal& total) {
    return LinhaCampos({C::T(S("Total ----------------->  ")), C::R(Dinheiro(total), 14, true)});
}

// Installments are numbered from 1 by their place in the list; an empty list prints nothing.
void Parcelas48(TFolha48& f, const TVendaImpressa& v, TMarcaEntrada marca) {
    for (int i = 0; i < v.parcelas.size(); ++i)
        f.linha(Parcela48(i + 1, v.parcelas[i], marca));
}

// The receipt's lines. The text receipt (`bobina` false) and the library's receipt share their
// captions and differ in a few blocks; so do the sale screen's and the sales list's copies.
void Recibo48(TFolha48& f, const TContextoImpressao& k, bool bobina) {
    const bool tela = k.copia == TCopiaImpressao::TelaVenda;
    const TVendaImpressa& v = *k.venda;
    const TConfigSistema& e = k.ambiente->empresa;
    // Read once, so that the date and the hour printed below belong to the same instant, even
    // around midnight.
    const QDateTime agora = Clock::now();
    const TMarcaEntrada marca =
        !tela ? TMarcaEntrada::Nenhuma : (bobina ? TMarcaEntrada::Junta : TMarcaEntrada::Afastada);

    f.linha(D(bobina && tela ? 46 : kLargura));
    f.branco();
    f.linha(TextoAoCentro(e.NomeEmpresa, kLargura));
    // Three headings: the library's screen copy puts address and telephone right under the name,
    // its sales list copy puts a blank line before them, and the text receipt leaves both out.
    if (bobina && tela) {
        f.linha(TextoAoCentro(e.DadosAdicionais.EndEmpresa, kLargura));
        f.linha(TextoAoCentro(e.DadosAdicionais.TelefoneEmpresa, kLargura));
        f.branco();
    } else if (bobina) {
        f.branco();
        f.linha(TextoAoCentro(e.DadosAdicionais.EndEmpresa, kLargura) + S(" "));
        f.linha(TextoAoCentro(e.DadosAdicionais.TelefoneEmpresa, kLargura) + S(" "));
    } else {
        f.branco();
    }

    // Two separate tests: whatever is not "V" gets the title "Prazo", but the installments and the
    // promissory note need exactly "P".
    const bool vista = v.tipo == QLatin1String("V");
    const bool prazo = v.tipo == QLatin1String("P");
    // The title is centred in 25 or 28 columns instead of 48, since fewer of its larger letters
    // fit across the paper.
    f.titulo(TextoAoCentro(S("Venda A ") + (vista ? S("Vista") : S("Prazo")), bobina ? 25 : 28));
    f.branco();
    f.linha(TextoAoCentro(S("Sem Valor Fiscal"), kLargura));
    f.branco();
    f.linha(TextoAEsquerda(S("Data: ") + Data(agora.date()), 20) +
            TextoADireita(S("Hora: ") + Hora(agora.time()), 28));
    f.branco();
    const QString documento = bobina && tela ? v.documento : QString::number(v.numero);
    f.linha(LinhaCampos(
        {C::L(S("Documento: ") + documento, 25, true), C::L(S("Emissão: ") + Data(v.emissao), 23)}));
    f.linha(
        TextoAEsquerda(S("Vendedor: ") + v.codigo_vendedor + S(" - ") + v.nome_vendedor.trimmed(), kLargura));
    f.branco();
    f.linha(
        TextoAEsquerda(S("Cliente: ") + v.codigo_cliente + S(" - ") + v.nome_cliente.trimmed(), kLargura));
    if (!bobina && tela) {
        const TClienteImpresso cli = LeClienteImpresso(*k.conexao, v.codigo_cliente);
        f.linha(cli.endereco);
        f.linha(cli.bairro + S(" ") + cli.nome_cidade + S(" - ") + cli.nome_estado);
        f.linha(cli.telefone);
    }
    f.branco();

    if (vista) {
        f.linha(LinhaPagamento(S("Total........: "), v.total));
        f.linha(LinhaPagamento(S("Dinheiro.....: "), v.dinheiro));
        f.linha(LinhaPagamento(S("Cheque-Bom...: "), v.cheque_bom));
        f.linha(LinhaPagamento(S("Cheque-Pre...: "), v.cheque_pre));
        f.linha(LinhaPagamento(S("Cartao.......: "), v.cartao));
        f.linha(LinhaPagamento(S("Ticket.......: "), v.ticket));
        f.linha(LinhaPagamento(k.Descricao_Outros, v.outros));
        f.linha(LinhaPagamento(S("Troco........: "), v.troco));
    } else if (prazo && (bobina || !tela)) {
        // The text receipt of the sale screen skips this block; its installments appear under the
        // promissory note further down.
        f.linha(TextoAoCentro(S("Vencimentos"), kLargura));
        f.linha(D(kLargura));
        Parcelas48(f, v, marca);
        f.linha(D(kLargura));
        f.linha(LinhaTotal(v.total));
    }

    f.branco();
    f.linha(TextoAoCentro(S("Produtos"), kLargura));
    f.linha(D(kLargura));
    for (const TItemImpresso& i : v.itens) {
        QString l =
            TextoAEsquerda(i.codigo_produto, 13) + S(" - ") + TextoAEsquerda(i.nome_produto.trimmed(), 32);
        if (!bobina && tela)
            l += S(" - ") + TextoAEsquerda(i.un.trimmed(), 3);
        f.linha(l);
        // 14 + 3 + 10 + 3 + 14 = 44 columns, so quantity and amounts fit on one line below the
        // item's name.
        f.linha(LinhaCampos({C::R(Dinheiro(i.valor_un), 14, true), C::T(S(" x ")),
                             C::R(Quantidade(i.qtd), 10, true), C::T(S(" = ")),
                             C::R(Dinheiro(i.valor_total), 14, true)}));
    }
    f.linha(D(kLargura));
    f.branco();

    if (!bobina) {
        // One note with text is enough to print the heading, and then the blank notes are printed
        // too, keeping their places.
        bool alguma = false;
        for (const QString& o : v.obs)
            alguma = alguma || !o.trimmed().isEmpty();
        if (alguma) {
            f.linha(TextoAoCentro(S("Observações"), kLargura));
            f.linha(D(kLargura));
            for (const QString& o : v.obs)
                f.linha(TextoAEsquerda(o.trimmed(), kLargura));
        }
        if (tela)
            f.branco();
    }
    // The sale screen's copy takes `mensagem1` to `mensagem4`, the sales list's the first two; a
    // blank message takes up no line.
    for (int i = 1; i <= (tela ? 4 : 2); ++i) {
        const QString m = k.Param->text(S("mensagem") + QString::number(i));
        if (!m.trimmed().isEmpty())
            f.linha(m);
    }
    f.branco();
    f.linha(D(kLargura));

    if (prazo) {
        f.branco();
        f.linha(TextoAoCentro(S("Nota promissória - Emissão: ") + Data(v.emissao), kLargura));
        f.branco();
        for (const QString& t : TextoPromissoria(e, true))
            f.linha(TextoAEsquerda(t, kLargura));
        f.branco();
        f.linha(LinhaCampos({C::C(S("Vencimentos - ") + QString::number(v.numero), kLargura, true)}));
        f.linha(D(kLargura));
        Parcelas48(f, v, marca);
        f.linha(D(kLargura));
        if (!tela)
            f.linha(LinhaTotal(v.total));
        f.branco();
        f.branco();
        f.linha(TextoAoCentro(D(38), kLargura));
        // Five spaces line these up with the signature rule: 38 hyphens centred in 48 columns
        // leave (48 - 38) / 2 = 5 on the left.
        f.linha(Space(5) + S("ASSINATURA"));
        f.linha(Space(5) + v.nome_cliente);
        f.linha(Space(5) + S("CPF: ") + LeClienteImpresso(*k.conexao, v.codigo_cliente).cpf);
    }
}

// The library answers a close with a positive number on success; zero or less raises the warning
// and the caller carries on.
void FechaPortaAvisando() {
    if (print::FechaPorta() <= 0)
        Alerta(S("Problemas Ao Fechar A Porta De Comunicação !"));
}

} // namespace

void ImprimeReciboTexto(const TContextoImpressao& k, const QString& codigo) {
    // The system's printers are offered too; the default printer stays as it is.
    ImprimirNaImpressora(QString(), [&] {
        // A printer of its own for each receipt: the settings of this call name it, never an
        // earlier receipt.
        TextPrinter p(codigo == QLatin1String("03") ? k.Param->text(S("outra_impressora")) : QString());
        p.setTitle(TituloImpressao(k.copia));
        p.paper() = {80, 66, false};
        p.setLineSpacing(TextPrinter::LineSpacing::Lpi8);
        // The font is reset before the pitch is chosen; the other way round the reset would undo
        // the pitch.
        p.font() = TextPrinter::Font{};
        p.font().pitch = TextPrinter::Pitch::Cpi12;
        p.setShowDialog(true);
        if (!p.beginDoc())
            return;
        TFolhaTexto f(p);
        Recibo48(f, k, false);
        // Feeds the configured number of lines past the last one, still inside the job; a missing
        // setting feeds none.
        p.newLine(int(k.Param->integer(S("numero_linhas_pular")).value_or(0)));
        p.endDoc();
    });
}

void ImprimeReciboBobina(const TContextoImpressao& k) {
    FechaPortaAvisando();
    if (print::IniciaPorta(k.Param->text(S("porta")).trimmed()) <= 0)
        Alerta(S("Problemas Ao Abrir A Porta De Comunicação !"));
    TFolhaBobina f;
    try {
        Recibo48(f, k, true);
    } catch (...) {
        // The port is not left open by a receipt that failed halfway.
        print::FechaPorta();
        // The caller gets the original error. The close just above ignores its result, so no port
        // warning comes in between.
        throw;
    }
    // The text configured in `cSalto` goes out after a complete receipt, without a line end of its
    // own and before the port closes.
    print::FormataTX(k.cSalto, 2, 0, 0, 0, 0);
    FechaPortaAvisando();
}

} // namespace tulvar::printing
