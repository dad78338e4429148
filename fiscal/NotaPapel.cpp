/*
 * Builds the byte stream that fills a pre-printed invoice on an ESC/P printer, placing text purely
 * by leading blanks and counted line feeds. BytesNotaPapel runs the sheets: Cabecalho prints the
 * top, the body takes items and then summary rows, and the sheet ends either with a continuation
 * notice or, on the last one, with Fechamento. All of them append to one Folha, so the order of
 * calls is the order on paper. Line spacing is printer state that outlives the line that sets it,
 * so moving a control text or a feed shifts everything printed below it.
 */
#include "fiscal/NotaPapel.h"

#include "platform/core/Format.h"
#include "platform/print/PrinterRegistry.h"
#include "shell/funcoes_texto.h"

using tulvar::Decimal;
using tulvar::Rounding;

namespace {

constexpr char SI = 0x0F;  // condensed
constexpr char DC2 = 0x12; // normal width
const QByteArray kFimLinha("\r\n");
// Unidirectional printing and 24/216 inch: the spacing of the form's boxes.
const QByteArray kEspacoFormulario("\x1bU\x01\x1b\x33\x18", 6);
// The digit is written as \x30 because a plain 0 right after \x1b would be read as part of the hex
// escape; the 2 and the 3 are written in hex for the same reason.
const QByteArray kOitavo("\x1b\x30", 2); // 1/8 inch
const QByteArray kSexto("\x1b\x32", 2);  // 1/6 inch

QString Valor(const Decimal& v) { // "#,##0.00"
    return tulvar::formatDecimal(v, 2, Rounding::HalfUp);
}

// The form's lines: each starts at its column and ends with a line feed.
class Folha {
public:
    // `fim` goes out before the line feed, so a spacing change passed there already governs the
    // feed that ends this very line.
    void linha(int coluna, const QString& texto, const QByteArray& fim = {}) {
        out_ += tulvar::print::printerBytes(Space(coluna) + texto, true) + fim + kFimLinha;
    }
    void avanca(int n) {
        for (int i = 0; i < n; ++i)
            out_ += kFimLinha;
    }
    void codigo(const QByteArray& b) { out_ += b; }
    QByteArray bytes() const { return out_; }

private:
    QByteArray out_;
};

// Widths and gaps add up to 142 characters, so changing one of them moves every column to its
// right off its box.
QString LinhaItem(const TItemNotaPapel& i) {
    return TextoADireita(i.codigo, 9) + Space(3) +
           TextoAEsquerda(i.nome + QStringLiteral(" / ") + i.marca, 58) + Space(8) + TextoADireita(i.un, 2) +
           Space(2) + TextoADireita(tulvar::formatDecimalPlain(i.qtd, 3, Rounding::HalfUp), 11) +
           TextoADireita(tulvar::formatDecimal(i.valorUn, 3, Rounding::HalfUp), 20) +
           TextoADireita(Valor(i.valorTotal), 17) + Space(6) + TextoADireita(Valor(i.icms), 6);
}

QString LinhaResumo(const TResumoNotaPapel& r) {
    return QStringLiteral("% ICMS: ") + TextoADireita(Valor(r.aliq), 6) + QStringLiteral(" V.C.: ") +
           TextoADireita(Valor(r.valCont), 14) + QStringLiteral(" RED.B.C.: ") +
           TextoADireita(Valor(r.sit), 6) + QStringLiteral(" B.C.: ") + TextoADireita(Valor(r.baseCalc), 14) +
           QStringLiteral(" VAL.ICMS: ") + TextoADireita(Valor(r.icms), 14);
}

// Lines and blank feeds add up to 17 on every sheet, which is what puts the first body line in its
// place.
void Cabecalho(Folha& f, const TNotaPapel& n, int folha, int folhas, const QDate& hoje, const QTime& agora) {
    const TClienteNotaPapel& c = n.cliente;
    f.linha(66, TextoAoCentro(StrZero(n.numero, 6), 15));
    f.linha(66, TextoAoCentro(QStringLiteral("FOLHA %1/%2").arg(folha).arg(folhas), 15));
    // Marks one of two boxes on the same line: outgoing at column 52, incoming at 62.
    f.linha(n.saida ? 52 : 62, QStringLiteral("X"));
    f.avanca(4);
    f.linha(4, TextoAEsquerda(n.natureza, 18) + u' ' +
                   TextoAoCentro(tulvar::formatDecimalPlain(n.cfop, 3, Rounding::HalfUp), 7));
    f.avanca(2);
    const QString codigo = StrZero(c.codigo, 5);
    // Sets 1/8 inch from this line's feed on. The first sheet already has it from the start of the
    // job, but after a continued sheet the 24/216 spacing is in force down to here.
    f.linha(4,
            TextoAEsquerda(c.nome, 40) +
                (c.pessoaFisica ? TextoAoCentro(codigo, 9) : TextoAEsquerda(codigo, 9)) + Space(2) +
                TextoAoCentro(c.cpfCnpj, 20) + Space(2) + tulvar::formatDate(n.emissao),
            kOitavo);
    f.avanca(1);
    f.linha(4, TextoAEsquerda(c.endereco, 39) + TextoAEsquerda(c.bairro, 19) + Space(2) +
                   TextoAEsquerda(c.cep, 13) + tulvar::formatDate(hoje));
    f.avanca(1);
    // From here the body runs at 1/6 inch, until Fechamento or the continuation changes the
    // spacing.
    f.linha(4,
            TextoAEsquerda(c.cidade, 27) + TextoAEsquerda(c.telefone, 15) + Space(2) +
                TextoAEsquerda(c.estado, 5) + TextoAEsquerda(c.inscricao, 24) +
                agora.toString(QStringLiteral("HH:mm:ss")),
            kSexto);
    f.avanca(2);
}

void Fechamento(Folha& f, const TNotaPapel& n, int linhasImpressas, const Decimal& acumulado) {
    // Fills the unused body lines so that the closing boxes stay at a fixed height: with 4 lines
    // printed, 5 feeds follow.
    f.avanca(kLinhasCorpoNotaPapel - linhasImpressas);
    f.linha(18, QStringLiteral("Valor Desconto: ") + TextoADireita(Valor(n.desconto), 14));
    f.avanca(1);
    f.linha(4, QStringLiteral(" "), kEspacoFormulario);
    // `acumulado` is the sum of valCont over the summary rows of all sheets. With rows of 100.00
    // and 50.00 and a discount of 10.00, this line ends in 150.00 and the last box of the next one
    // in 140.00.
    f.linha(4,
            TextoADireita(Valor(n.baseIcms), 22) + TextoADireita(Valor(n.valorIcms), 23) +
                TextoADireita(Valor(n.baseSubs), 24) + TextoADireita(Valor(n.icmsSubs), 22) +
                TextoADireita(Valor(acumulado), 22),
            kEspacoFormulario);
    f.avanca(1);
    f.linha(4,
            TextoADireita(Valor(n.valorFrete), 22) + TextoADireita(Valor(n.valorSeguro), 23) +
                TextoADireita(Valor(n.valorDespesas), 24) + TextoADireita(Valor(n.valorIpi), 22) +
                TextoADireita(Valor(acumulado - n.desconto), 22),
            kOitavo);
    f.avanca(2);
    const TTransportadoraNotaPapel& t = n.transportadora;
    f.linha(3, TextoAEsquerda(t.nome, 28) + TextoADireita(n.frete, 10) + Space(2) +
                   TextoAEsquerda(t.placa, 9) + TextoAEsquerda(t.estado, 3) + TextoAEsquerda(t.cpfCnpj, 20));
    f.avanca(1);
    f.linha(3,
            TextoAEsquerda(t.endereco, 28) + u' ' + TextoAEsquerda(t.cidade, 19) + u' ' +
                TextoAEsquerda(t.estado, 3) + TextoAEsquerda(t.inscricao, 20),
            kEspacoFormulario);
    f.linha(4, QStringLiteral(" "), kOitavo);
    f.avanca(3);
    // Condensed print holds for the delivery, seller and remarks lines, until DC2 restores the
    // width for the number below.
    f.codigo(QByteArray(1, SI));
    f.linha(6, QStringLiteral("LOCAL ENTREGA:") + n.localEntrega);
    f.linha(6, QStringLiteral("VENDEDOR:") + n.nomeVendedor + QStringLiteral(" / ") +
                   StrZero(n.codigoVendedor, 5));
    f.linha(6, QStringLiteral("OBS:") + n.obs[0]);
    // Column 10 lines up with the first remark, which follows the four characters of "OBS:" at
    // column 6. Empty remarks still print their line, keeping the feeds constant.
    for (int i = 1; i < 8; ++i)
        f.linha(10, n.obs[i]);
    f.avanca(4);
    f.codigo(QByteArray(1, DC2));
    f.linha(76, TextoADireita(StrZero(n.numero, 6), 10));
    f.linha(0, QStringLiteral(" "), kOitavo);
    f.avanca(3);
}

} // namespace

int FolhasNotaPapel(const TNotaPapel& nota) {
    const int linhas = int(nota.itens.size() + nota.resumo.size());
    // Rounds up: 9 lines give 17 / 9 = 1 sheet, 10 give 18 / 9 = 2. No lines at all give 0, raised
    // to 1 because the header and closing are printed anyway.
    return qMax(1, (linhas + kLinhasCorpoNotaPapel - 1) / kLinhasCorpoNotaPapel);
}

QByteArray BytesNotaPapel(const TNotaPapel& nota, const QDate& hoje, const QTime& agora) {
    Folha f;
    // Reset, 8 lines per inch, 12 characters per inch.
    f.codigo(QByteArray("\x1b@\x1b\x30\x1bM", 6));
    const int folhas = FolhasNotaPapel(nota);
    const int total = int(nota.itens.size() + nota.resumo.size());
    Decimal acumulado;
    int proxima = 0; // the next body line: items first, then the summary
    for (int folha = 1;; ++folha) {
        Cabecalho(f, nota, folha, folhas, hoje, agora);
        int impressas = 0;
        // Stops at a full sheet or at the end of the rows. Exactly 9 rows leave nothing over, so
        // the closing goes on the same sheet, in agreement with FolhasNotaPapel.
        while (impressas < kLinhasCorpoNotaPapel && proxima < total) {
            if (proxima < nota.itens.size()) {
                f.linha(6, LinhaItem(nota.itens[proxima]));
            } else {
                const TResumoNotaPapel& r = nota.resumo[proxima - nota.itens.size()];
                f.linha(6, LinhaResumo(r));
                // Kept outside the sheet loop because the summary may be split over sheets, while
                // the totals are printed only on the last.
                acumulado += r.valCont;
            }
            ++proxima;
            ++impressas;
        }
        // These feeds stand in for Fechamento and carry the paper to the next sheet's header; a
        // change here displaces all the sheets that follow.
        if (proxima < total) {
            f.linha(4, QStringLiteral("CONTINUA NA FOLHA %1").arg(folha + 1));
            f.avanca(24);
            f.linha(4, QStringLiteral(" "), kEspacoFormulario);
            f.linha(4, QStringLiteral(" "), kEspacoFormulario);
            continue;
        }
        Fechamento(f, nota, impressas, acumulado);
        break;
    }
    f.codigo(QByteArray("\x1b@", 2));
    return f.bytes();
}
