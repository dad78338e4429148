/*
 * Prints a stored sale's fiscal documents and boletos again, reading them from the database or
 * disk and leaving the printing to TServicosImpressao. The NFC-e and SAT functions for a sale
 * start at Cabecalho, which fetches its row or fails, and pass the XML through
 * ConfereXmlAutorizado before printing. The extract of a cancellation without a sale works from
 * the XML its caller supplies.
 */
#include "printing/ReimpressaoVenda.h"

#include "platform/core/Failure.h"
#include "printing/DocumentoFiscalImpresso.h"

#include <QDir>
#include <QFile>

namespace tulvar::printing {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Throws when the sale does not exist, so callers may read row 0 without testing for it.
db::Result Cabecalho(db::Connection& c, qint64 numero) {
    db::Result r = c.exec(
        S("SELECT emissao, nome_arquivo, xml_transmitido, xml_cancelado FROM vendas1 WHERE numero = :pNum"),
        {{S("pNum"), numero}});
    if (r.isEmpty())
        throw Failure(S("Venda ") + QString::number(numero) + S(" não encontrada."));
    return r;
}

// The extract printer with the station's printer and preview.
TExtratoSat& ExtratoDaEstacao(const TAmbienteImpressao& ambiente, TServicosImpressao& s) {
    // Changes the services' own extract printer in place: with no station printer configured, the
    // one it already had stays, while the preview is set on each call.
    TExtratoSat& x = s.ExtratoSat();
    if (!ambiente.sat_impressora_padrao.isEmpty())
        x.Impressora = ambiente.sat_impressora_padrao;
    x.MostraPreview = ambiente.sat_mostrar_preview == QLatin1String("S");
    return x;
}

} // namespace

// An issue date in March 2030 and the name "a.xml" give Transmitidas/203003/a.xml below
// `nfce_gerados`. An empty name or one with a colon is refused too.
QString ArquivoNFCe(const QString& nfce_gerados, const QDate& emissao, const QString& nome_arquivo) {
    const QString nome = nome_arquivo.trimmed();
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome.contains(S("..")) || nome.contains(QLatin1Char(':')))
        throw Failure(S("O nome do arquivo da NFC-e \"") + nome_arquivo +
                      S("\" não é válido: informe só o nome do arquivo, sem pastas."));
    const QString mes = emissao.isValid() ? emissao.toString(S("yyyyMM")) : QString();
    return QDir(nfce_gerados).filePath(S("Transmitidas/") + mes + S("/") + nome);
}

void ImprimirNFCeVenda(db::Connection& c, const TAmbienteImpressao& ambiente, TServicosImpressao& s,
                       qint64 numero) {
    const db::Result v = Cabecalho(c, numero);
    const QString xml = v.text(0, S("xml_transmitido"));
    const QString impressora = ambiente.nfce_impressora_padrao;
    const bool preview = ambiente.nfce_mostrar_preview == QLatin1String("S");
    // The stored XML takes precedence; the file name is looked at, and may be refused, just when
    // this column is blank.
    if (!xml.trimmed().isEmpty()) {
        ConfereXmlAutorizado(numero, xml.toUtf8());
        s.ImprimirDanfeNFCe(xml.toUtf8(), impressora, preview);
        return;
    }
    const QString arquivo = ArquivoNFCe(ambiente.nfce_gerados, v.date(0, S("emissao")).value_or(QDate()),
                                        v.text(0, S("nome_arquivo")));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S("Arquivo da NFC-e não encontrado: ") + QDir::toNativeSeparators(arquivo));
    const QByteArray lido = f.readAll();
    ConfereXmlAutorizado(numero, lido);
    s.ImprimirDanfeNFCe(lido, impressora, preview);
}

void ImprimirExtratoSatVenda(db::Connection& c, const TAmbienteImpressao& ambiente, TServicosImpressao& s,
                             qint64 numero, bool lancado) {
    const db::Result v = Cabecalho(c, numero);
    TExtratoSat& x = ExtratoDaEstacao(ambiente, s);
    const QByteArray cfe = v.text(0, S("xml_transmitido")).toUtf8();
    ConfereXmlAutorizado(numero, cfe);
    // A reversed sale needs both documents, the CF-e checked above and its cancellation, because
    // the extract is printed from the two.
    if (!lancado) {
        const QByteArray cancelamento = v.text(0, S("xml_cancelado")).toUtf8();
        ConfereXmlAutorizado(numero, cancelamento);
        x.ImprimirExtratoCancelamento(cfe, cancelamento);
    } else if (ambiente.SAT_IMPRIMIR_RESUMO)
        x.ImprimirExtratoResumido(cfe);
    else
        x.ImprimirExtrato(cfe);
}

void ImprimirExtratoCancelamentoSat(const TAmbienteImpressao& ambiente, TServicosImpressao& s,
                                    const QByteArray& cfe, const QByteArray& cancelamento) {
    ExtratoDaEstacao(ambiente, s).ImprimirExtratoCancelamento(cfe, cancelamento);
}

void ImprimirBoletosVenda(db::Connection& c, TServicosImpressao& s, qint64 numero) {
    // The join with vendas3 adds the installment number to each receivable; `recebido` 'N' leaves
    // out those already paid.
    db::Result r = c.exec(S("select r.*, v3.numero_parcela from receber r, vendas3 v3 where r.lancamento = "
                            "v3.receber and r.recebido ='N' and v3.numero = :wN"),
                          {{S("wN"), numero}});
    s.ImprimirBoletosReceber(r);
}

} // namespace tulvar::printing
