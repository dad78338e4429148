/*
 * Turns a list of document keys into XML files on disk and into entries of one zip archive.
 * ColetaXmls and ExportaXmlsSat both go through ParaCadaDocumento, which reads the documents in
 * batches and hands them one at a time to a callback. ColetaXmls asks ArquivosDocumentoXml where
 * each document's files belong, writes them with Grava and adds the files on disk to the archive.
 * ExportaXmlsSat skips that step and writes straight into one flat folder. The sales report is
 * independent of both: a query bound to a report and rendered as a PDF.
 */
#include "fiscal/ArquivosEnvioXml.h"

#include "fiscal/RelatoriosFiscais.h"
#include "platform/core/Failure.h"
#include "platform/report/Render.h"
#include "platform/zip/ArquivoZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Leading blanks have to go because an XML declaration is only valid as the very first thing in
// the file.
QByteArray Texto(const QString& xml) {
    return xml.trimmed().toUtf8();
}

// The CF-e number, or the sale's own number when the sale has none.
QString NumeroCfe(const TDocumentoXml& d) {
    // A stored 0 counts as no number, just like a null. The test also guarantees that the optional
    // holds a value before it is dereferenced.
    return QString::number(d.numeroCfe.value_or(0) != 0 ? *d.numeroCfe : d.numero);
}

// The station passes through NomeArquivoSimples so that a separator inside it cannot add a folder
// level to the path. Station "2" gives "Caixa2".
QString Caixa(const TDocumentoXml& d) {
    return S("Caixa") + NomeArquivoSimples(d.estacao);
}

// Both texts are compared whole and case-sensitively with the status column, which Documento does
// not trim. A CT-e with any other status yields no file.
const char* const kAutorizadoCte = "Autorizado o uso do CT-e";
const char* const kCanceladoCte = "CTe - Cancelado";

// The month folder comes from the note's own issue date, not from the period of the run as for the
// other types: a note issued on 05/11/2018 and not cancelled goes to "Transmitidas/201811/".
QList<TArquivoDocumentoXml> ArquivosNFe(const TDocumentoXml& d) {
    const bool cancelada = d.cancela == u"S";
    const QString pasta =
        S(cancelada ? "Canceladas/" : "Transmitidas/") + d.emissao.toString(S("yyyyMM")) + u'/';
    TArquivoDocumentoXml a;
    // An empty stored name leaves the path ending in "/", which is how ColetaXmls recognises a
    // note without a file name.
    a.relativo = pasta + NomeArquivoSimples(d.nomeArquivo);
    a.cancelada = cancelada;
    if (!d.transmitido.trimmed().isEmpty())
        a.conteudo = Texto(cancelada ? d.cancelado.value_or(QString()) : d.transmitido);
    return {a};
}

// A cancelled sale can yield two files, the sale and its cancellation. Only the first follows
// `caixaSemBranco`: with period 201811, station 2, CF-e 45 and the flag off, they are
// "Transmitidas/201811/Caixa 2CFe-45.xml" and "Canceladas/201811/Caixa2CFeCancelado-45.xml".
QList<TArquivoDocumentoXml> ArquivosSat(const TDocumentoXml& d, const QString& periodo, bool caixaSemBranco) {
    const bool comNumero = d.numeroCfe.value_or(0) != 0;
    const QString caixa =
        comNumero && !caixaSemBranco ? S("Caixa ") + NomeArquivoSimples(d.estacao) : Caixa(d);
    QList<TArquivoDocumentoXml> r{
        {S("Transmitidas/") + periodo + u'/' + caixa + S("CFe-") + NumeroCfe(d) + S(".xml"),
         Texto(d.transmitido)}};
    // The test is for null, not for blank: a null cancellation text adds no second file.
    if (d.lancado == u"N" && d.cancelado)
        r.append(
            {S("Canceladas/") + periodo + u'/' + Caixa(d) + S("CFeCancelado-") + NumeroCfe(d) + S(".xml"),
             Texto(*d.cancelado), true});
    return r;
}

// Unlike a SAT sale, an NFC-e yields one file at most: the sale for "S", the cancellation for "N",
// and nothing for any other `lancado`.
QList<TArquivoDocumentoXml> ArquivosNFCe(const TDocumentoXml& d, const QString& periodo) {
    const QString n = QString::number(d.numero);
    if (d.lancado == u"S")
        return {{S("Transmitidas/") + periodo + S("/CFe-") + n + S(".xml"), Texto(d.transmitido)}};
    if (d.lancado == u"N")
        return {{S("Canceladas/") + periodo + S("/CFeCancelado-") + n + S(".xml"),
                 Texto(d.cancelado.value_or(QString())), true}};
    return {};
}

QList<TArquivoDocumentoXml> ArquivosCTe(const TDocumentoXml& d, const QString& periodo) {
    const QString n = QString::number(d.numero);
    if (d.status == S(kAutorizadoCte))
        return {{S("Transmitidos/") + periodo + S("/CTe-") + n + S(".xml"), Texto(d.transmitido)}};
    if (d.status == S(kCanceladoCte))
        return {{S("Cancelados/") + periodo + S("/CTeCancelado-") + n + S(".xml"),
                 Texto(d.cancelado.value_or(QString())), true}};
    return {};
}

// What the collection reads of the listed documents, a batch of keys at a time.
const char* SqlDocumentos(TTipoEnvioXml t) {
    switch (t) {
    case TTipoEnvioXml::NFe:
        // Numbers and stores are matched separately, so the batch may bring notes that nobody
        // listed: keys 5/1 and 7/2 also fetch 5/2 and 7/1 if they exist. ParaCadaDocumento drops
        // those by looking up the exact pair.
        return "select numero, loja, cancela, emissao, nome_arquivo, arquivo_transmitido, arquivo_cancelado "
               "from nota1 where numero = any(cast(:n as integer[])) and loja = any(cast(:l as integer[]))";
    case TTipoEnvioXml::CTe:
        return "select numero, status, arquivo_transmitido, arquivo_cancelado from cte "
               "where numero = any(cast(:n as integer[]))";
    // SAT and NFC-e share the same sales table and columns.
    default:
        return "select numero, numero_cfe, estacao, lancado, xml_transmitido, xml_cancelado from vendas1 "
               "where numero = any(cast(:n as integer[]))";
    }
}

// Few enough documents that their texts are a small, fixed part of memory whatever the month
// holds, many enough that the round trips do not rule the time.
constexpr int kLote = 64;

// Each case may read only the columns that SqlDocumentos selects for the same type, so the two
// switches have to change together.
TDocumentoXml Documento(const TMembroEnvioXml& m, const db::Result& r, int i) {
    TDocumentoXml d;
    d.numero = r.integerOr(i, S("numero"), 0);
    switch (m.tipo) {
    case TTipoEnvioXml::NFe:
        d.cancela = r.text(i, S("cancela")).trimmed();
        d.emissao = r.date(i, S("emissao")).value_or(QDate());
        d.nomeArquivo = r.text(i, S("nome_arquivo"));
        d.transmitido = r.text(i, S("arquivo_transmitido"));
        d.cancelado = r.text(i, S("arquivo_cancelado"));
        break;
    case TTipoEnvioXml::CTe:
        d.status = r.text(i, S("status"));
        d.transmitido = r.text(i, S("arquivo_transmitido"));
        d.cancelado = r.text(i, S("arquivo_cancelado"));
        break;
    default:
        d.numeroCfe = r.integer(i, S("numero_cfe"));
        d.estacao = r.text(i, S("estacao")).trimmed();
        d.lancado = r.text(i, S("lancado")).trimmed();
        d.transmitido = r.text(i, S("xml_transmitido"));
        // The null has to survive here, because ArquivosSat decides by it whether there is a
        // cancellation file.
        if (!r.isNull(i, S("xml_cancelado")))
            d.cancelado = r.text(i, S("xml_cancelado"));
        break;
    }
    return d;
}

// Writes the keys from `de` up to but not including `ate` as a PostgreSQL array literal, which the
// query casts to integer[]: numbers 10, 11 and 12 give "{10,11,12}". `loja` picks the stores
// instead of the numbers.
QString ListaInteiros(const QList<TChaveXml>& chaves, qsizetype de, qsizetype ate, bool loja) {
    QString t = S("{");
    for (qsizetype i = de; i < ate; ++i) {
        if (i > de)
            t += u',';
        t += QString::number(loja ? chaves[i].loja : chaves[i].numero);
    }
    return t + u'}';
}

// Calls `f` with each listed document still there, in the list's order, reading a batch of
// documents at a time.
void ParaCadaDocumento(db::Connection& c, const TMembroEnvioXml& m, const QList<TChaveXml>& lista,
                       const std::function<void(const TDocumentoXml&)>& f) {
    const bool nfe = m.tipo == TTipoEnvioXml::NFe;
    for (qsizetype inicio = 0; inicio < lista.size(); inicio += kLote) {
        // The last batch is cut at the end of the list: 150 keys are read as 0 to 63, 64 to 127
        // and 128 to 149.
        const qsizetype fim = std::min<qsizetype>(lista.size(), inicio + kLote);
        db::Params p{{S("n"), ListaInteiros(lista, inicio, fim, false)}};
        if (nfe)
            p.append({S("l"), ListaInteiros(lista, inicio, fim, true)});
        const db::Result r = c.exec(S(SqlDocumentos(m.tipo)), p);
        // The query has no "order by", so rows are indexed by number and store, and the loop over
        // the keys below restores the list's order. Types without a store use 0 on both sides of
        // the lookup.
        QHash<QPair<qint64, int>, int> linha;
        const int colLoja = nfe ? r.column(S("loja")) : -1;
        for (int i = 0; i < r.rows(); ++i)
            linha.insert(
                {r.integerOr(i, S("numero"), 0), colLoja < 0 ? 0 : int(r.integer(i, colLoja).value_or(0))},
                i);
        for (qsizetype k = inicio; k < fim; ++k) {
            const auto it = linha.constFind({lista[k].numero, nfe ? lista[k].loja : 0});
            if (it != linha.constEnd()) // a document gone since the list was read is left out
                f(Documento(m, r, *it));
        }
    }
}

// Writes the file whole or throws; folders are made when missing.
void Grava(const QString& caminho, const QByteArray& conteudo) {
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
        throw Failure(S("Não foi possível criar a pasta ") + QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // A short write counts as a failure, and the flush hands the buffered bytes to the system
    // here, so that an error such as a full disk is seen before the file closes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size() ||
        !f.flush())
        throw Failure(S("Não foi possível gravar o arquivo ") + caminho, f.errorString());
}

} // namespace

QString NomeArquivoSimples(const QString& nome) {
    QString n = nome.trimmed();
    // lastIndexOf answers -1 for a separator that is absent, so a name with none of them starts at
    // 0 and stays whole. "C:\notas\a.xml" becomes "a.xml".
    const qsizetype barra = std::max({n.lastIndexOf(u'/'), n.lastIndexOf(u'\\'), n.lastIndexOf(u':')});
    n = n.mid(barra + 1).trimmed();
    if (n == u"." || n == u"..")
        return {};
    return n;
}

// An NF-e ignores both `periodo` and `caixaSemBranco`; only SAT uses the latter.
QList<TArquivoDocumentoXml> ArquivosDocumentoXml(const TMembroEnvioXml& m, const TDocumentoXml& d,
                                                 const QString& periodo, bool caixaSemBranco) {
    switch (m.tipo) {
    case TTipoEnvioXml::NFe:
        return ArquivosNFe(d);
    case TTipoEnvioXml::SAT:
        return ArquivosSat(d, periodo, caixaSemBranco);
    case TTipoEnvioXml::NFCe:
        return ArquivosNFCe(d, periodo);
    case TTipoEnvioXml::CTe:
        return ArquivosCTe(d, periodo);
    }
    return {};
}

// The store stays 0 for types other than NF-e, matching the key ParaCadaDocumento builds for them.
QList<TChaveXml> ChavesListaXml(const TMembroEnvioXml& m, const db::Result& lista) {
    QList<TChaveXml> r;
    r.reserve(lista.rows());
    const int numero = lista.column(S("numero"));
    const int loja = m.tipo == TTipoEnvioXml::NFe ? lista.column(S("loja")) : -1;
    for (int i = 0; i < lista.rows(); ++i)
        r.append(
            {lista.integer(i, numero).value_or(0), loja < 0 ? 0 : int(lista.integer(i, loja).value_or(0))});
    return r;
}

QString PastaRaizEnvioXml(const TMembroEnvioXml& m, const QString& pastaSettings,
                          const QString& pastaPrograma) {
    // A member whose folder parameter has an empty name has no folder in the settings and uses the
    // program's own.
    if (!*m.parametroPasta)
        return QDir(pastaPrograma).filePath(S("CTe"));
    return QDir::fromNativeSeparators(pastaSettings.trimmed());
}

TColetaXml ColetaXmls(db::Connection& c, const TMembroEnvioXml& m, const QList<TChaveXml>& lista,
                      const QString& periodo, const QString& raiz, const QString& zip, bool caixaSemBranco,
                      const std::function<void()>& falhaEscrita) {
    TColetaXml r;
    r.arquivoZip = zip;
    QFile::remove(zip);
    // The parameter `zip` does not hide the namespace here, since a name before "::" is looked up
    // only among namespaces and types.
    zip::ArquivoZip arquivo(zip);
    const QDir dir(raiz);
    QString cabecalhoFaltando;
    ParaCadaDocumento(c, m, lista, [&](const TDocumentoXml& d) {
        for (const TArquivoDocumentoXml& a : ArquivosDocumentoXml(m, d, periodo, caixaSemBranco)) {
            const QString caminho = dir.filePath(a.relativo);
            const bool semNome = a.relativo.endsWith(u'/');
            // Three outcomes: text to write, a file already on disk that is archived as it stands,
            // or a missing file that is reported and left out of the archive.
            if (a.conteudo && !semNome) {
                // For the other types the exception leaves the whole collection; the files written
                // until then stay on disk.
                if (m.tipo != TTipoEnvioXml::NFe) {
                    Grava(caminho, *a.conteudo);
                } else {
                    try {
                        Grava(caminho, *a.conteudo);
                    } catch (const Failure&) {
                        if (falhaEscrita)
                            falhaEscrita();
                        // A note that could not be written is neither archived nor listed in
                        // `faltando`; `falhaEscrita` is its only report.
                        continue;
                    }
                }
            } else if (semNome || !QFileInfo(caminho).isFile()) {
                // The first missing file picks the heading for the whole message, even if later
                // ones are of the other kind.
                if (cabecalhoFaltando.isEmpty())
                    cabecalhoFaltando =
                        a.cancelada
                            ? S("Arquivos de Notas Canceladas Não Encontrados no destino, Favor Verificar")
                            : S("Arquivos Não Encontrados no destino, Favor Verificar");
                r.faltando << QDir::toNativeSeparators(caminho);
                continue;
            }
            // The archive takes the file from disk under its relative path, so the folders inside
            // it mirror those below `raiz`.
            arquivo.adiciona(caminho, a.relativo);
        }
    });
    if (!r.faltando.isEmpty())
        r.mensagemFaltando = cabecalhoFaltando + u'\r' + r.faltando.join(u'\r') + u'\r';
    r.arquivos = arquivo.entradas();
    r.compactado = arquivo.fecha();
    // Read after `fecha`, so that an error met while closing the archive is included.
    r.erroZip = arquivo.erro();
    return r;
}

// Both end dates are included. A sale with an empty but non-null cancellation text is left out.
db::Result ConsultaVendasXmlSat(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(S("select numero, numero_cfe, tipo, documento, emissao, hora, codigo_cliente, "
                    " nome_cliente, sub_total, desconto, total, nome_vendedor from vendas1 "
                    " where (xml_cancelado is null) and (np = 'S') and (emissao between :De and :Ate) "
                    "order by emissao, numero"),
                  {{S("De"), de}, {S("Ate"), ate}});
}

QString NomeRelatorioVendasXml(const QString& periodo) {
    return S("RelatorioVendas_De_") + periodo + S(".pdf");
}

void GeraRelatorioVendasXml(db::Connection& c, const QDate& de, const QDate& ate, const QString& pdf,
                            const QString& cabecalho, const QString& empresa) {
    // Deleted first so that a failed run cannot leave an older report under this name.
    QFile::remove(pdf);
    report::Report r = RelatorioVendasSAT();
    r.setParam(S("pCabecalho"), cabecalho);
    r.setParam(S("pEmpresa"), empresa);
    r.setParam(S("pObs"), S("Período De: ") + de.toString(S("dd/MM/yyyy")) + S("   Até: ") +
                              ate.toString(S("dd/MM/yyyy")));
    r.bind(S("Tabela"), ConsultaVendasXmlSat(c, de, ate));
    report::writePdf(r, pdf);
}

// Names carry no period folder: station 2 and CF-e 45 give "Caixa2CFe-45.xml" and, when cancelled,
// "CFeCancelado-45.xml". A path joins the result only after its file was written; the first
// failure ends the export.
QStringList ExportaXmlsSat(db::Connection& c, const QList<TChaveXml>& lista, const QString& pasta) {
    const TMembroEnvioXml& m = MembroEnvioXml(TTipoEnvioXml::SAT);
    const QDir dir(pasta);
    QStringList escritos;
    ParaCadaDocumento(c, m, lista, [&](const TDocumentoXml& d) {
        const QString venda = dir.filePath(Caixa(d) + S("CFe-") + NumeroCfe(d) + S(".xml"));
        Grava(venda, Texto(d.transmitido));
        escritos << venda;
        if (d.lancado == u"N") {
            const QString cancelamento = dir.filePath(S("CFeCancelado-") + NumeroCfe(d) + S(".xml"));
            Grava(cancelamento, Texto(d.cancelado.value_or(QString())));
            escritos << cancelamento;
        }
    });
    return escritos;
}
