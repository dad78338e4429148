/*
 * Finds the XML of stored notes and turns it into printed, previewed or PDF DANFEs or into
 * exported files. The document comes from the text in `nota1` when there is any, else from a file
 * under the configured folder, and LeDadosDanfe parses it for the report. Printing, PDF and export
 * gather the documents of all the notes before producing output, so a missing one stops the run
 * with nothing half done. The PDF and the export turn failures into alerts, while the printing
 * functions let them reach the caller.
 */
#include "nfe/SaidasNFe.h"

#include "platform/core/Failure.h"
#include "platform/report/Render.h"
#include "shell/funcoes_mensagens.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tulvar::nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

struct LinhaNota {
    QString nomeArquivo, transmitido, gerado;
    QDate emissao;
};

// The number and the store together identify the note, and no such row is a Failure. A null
// `emissao` becomes an invalid QDate, which XmlTransmitido tests before building a path.
LinhaNota Le(db::Connection& c, const NotaNFe& n) {
    const db::Result r =
        c.exec(S("select nome_arquivo, arquivo_transmitido, arquivo_gerado, emissao from nota1 "
                 "where numero = :nNum and loja = :wL"),
               {{S("nNum"), n.numero}, {S("wL"), n.loja}});
    if (r.isEmpty())
        throw Failure(S("Nenhuma Nota Selecionada"));
    return {r.text(0, S("nome_arquivo")), r.text(0, S("arquivo_transmitido")), r.text(0, S("arquivo_gerado")),
            r.date(0, S("emissao")).value_or(QDate())};
}

// Nothing means no readable file, while an empty file gives an empty array. The isFile test also
// turns away a folder, which is what the path of XmlGerado names when `nome_arquivo` is empty.
std::optional<QByteArray> LeArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// A step of the PDF or the export: the step's own message first (a missing document), then
// the manager's closing one for every failure.
template <typename F> QStringList ComMensagemFinal(F passo) {
    // On success the step's own list is returned. On a failure the user sees two alerts, the
    // reason and then the closing one, and the caller gets an empty list.
    try {
        return passo();
    } catch (const Failure& f) {
        Alerta(f.message());
    } catch (const std::exception& e) {
        Alerta(QString::fromUtf8(e.what()));
    }
    Alerta(MensagemErroArquivo());
    return {};
}

} // namespace

QString MensagemConsultaSefaz() {
    return S(
        "Por Favor Click no Botão \"Consulta Sefaz\" Para Verificar Se a Nota se encontra Autorizada, Caso "
        "a mesma esteja autorizada, tente imprimir novamente!");
}

QString MensagemSelecioneNota() {
    return S("É necessário selecionar Uma nota");
}

QString MensagemErroArquivo() {
    return S("Ocorreu Algum Erro na Assinatura do Arquivo!");
}

std::optional<QByteArray> XmlTransmitido(db::Connection& c, const NotaNFe& nota, const QString& pathNFe) {
    const LinhaNota l = Le(c, nota);
    if (!l.transmitido.trimmed().isEmpty())
        return l.transmitido.toUtf8();
    // The file's folder is named by the issue month, so without a valid date, or without a name,
    // there is no path to try.
    if (l.nomeArquivo.trimmed().isEmpty() || !l.emissao.isValid())
        return std::nullopt;
    return LeArquivo(
        QDir(pathNFe).filePath(S("Transmitidas/") + l.emissao.toString(S("yyyyMM")) + u'/' + l.nomeArquivo));
}

QByteArray XmlGerado(db::Connection& c, const NotaNFe& nota, const QString& pathNFe) {
    const LinhaNota l = Le(c, nota);
    // Blank text in the column counts as none, so the file is tried then too.
    if (!l.gerado.trimmed().isEmpty())
        return l.gerado.toUtf8();
    return LeArquivo(QDir(pathNFe).filePath(S("Gerados/") + l.nomeArquivo)).value_or(QByteArray());
}

QString NomeArquivoSeguro(db::Connection& c, const NotaNFe& nota) {
    const QString nome = Le(c, nota).nomeArquivo.trimmed();
    // ExportaXmls joins the name to the target folder, and QDir::filePath would return an absolute
    // name unchanged. The colon rules out drive prefixes; a name such as "a..b" is refused too,
    // although it has no folder part.
    if (nome.isEmpty() || nome.contains(u'/') || nome.contains(u'\\') || nome.contains(u':') ||
        nome.contains(S("..")))
        throw Failure(S("Nome de arquivo inválido para a nota ") + QString::number(nota.numero) + S(": ") +
                      nome);
    return nome;
}

// One report holds all the documents in the order of the list, and a document listed twice is
// printed twice.
report::Report RelatorioDanfeDe(const QList<QByteArray>& xmls, const ConfigSaidasNFe& cfg) {
    QList<DadosDanfe> notas;
    for (const QByteArray& x : xmls)
        notas << LeDadosDanfe(x);
    return RelatorioDanfe(notas, OpcoesDanfeDe(cfg.danfe, cfg.logomarca));
}

namespace {
void Imprime(report::Report& r, const ConfigSaidasNFe& cfg) {
    if (cfg.danfe.MostrarPreview) {
        report::preview(r);
        return;
    }
    // Only direct printing gets the prefix; the inner message follows it and the details are
    // passed on. A failure in the preview goes up unchanged.
    try {
        report::printDirect(r, cfg.danfe.Impressora);
    } catch (const Failure& f) {
        throw Failure(S("Não foi possível imprimir a DANFE: ") + f.message(), f.details());
    }
}
} // namespace

bool ImprimeDanfes(db::Connection& c, const QList<NotaNFe>& notas, const ConfigSaidasNFe& cfg) {
    QList<QByteArray> xmls;
    for (const NotaNFe& n : notas) {
        std::optional<QByteArray> x = XmlTransmitido(c, n, cfg.pathNFe);
        // A note in FS-DA travels before it is transmitted: its generated document is printed, on
        // the security paper, in two copies: one goes with the goods, the issuer keeps the other.
        if (!x) {
            // XmlGerado gives an empty array when there is no document, so emptiness is tested
            // before parsing.
            const QByteArray gerado = XmlGerado(c, n, cfg.pathNFe);
            if (!gerado.trimmed().isEmpty() && LeDadosDanfe(gerado).tpEmis == QLatin1String("5")) {
                // Listing the document twice makes the two copies: one transmitted note and one of
                // these give three documents in the run.
                xmls << gerado << gerado;
                continue;
            }
        }
        if (!x) {
            // Printing starts after the loop, so leaving here prints none of the notes, not even
            // those already read.
            Alerta(MensagemConsultaSefaz());
            return false;
        }
        xmls << *x;
    }
    // An empty list of notes returns false without an alert.
    if (xmls.isEmpty())
        return false;
    report::Report r = RelatorioDanfeDe(xmls, cfg);
    Imprime(r, cfg);
    return true;
}

void PreVisualizaDanfe(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg) {
    report::Report r = RelatorioDanfeDe({XmlGerado(c, nota, cfg.pathNFe)}, cfg);
    Imprime(r, cfg);
}

void PreVisualizaDanfeXml(const QByteArray& xml, const ConfigSaidasNFe& cfg) {
    report::Report r = RelatorioDanfeDe({xml}, cfg);
    // Goes straight to the preview, whatever `MostrarPreview` says.
    report::preview(r);
}

QStringList SalvaPdfDanfes(db::Connection& c, const QList<NotaNFe>& notas, const ConfigSaidasNFe& cfg,
                           const QString& pasta) {
    return ComMensagemFinal([&] {
        // The documents are gathered first, so a note without one throws before any PDF is
        // written.
        QList<QByteArray> xmls;
        for (const NotaNFe& n : notas) {
            const std::optional<QByteArray> x = XmlTransmitido(c, n, cfg.pathNFe);
            if (!x)
                throw Failure(MensagemSelecioneNota());
            xmls << *x;
        }
        QStringList escritos;
        for (const QByteArray& x : xmls) {
            const DadosDanfe d = LeDadosDanfe(x);
            // A report per document gives each note its own file, named by the key read from the
            // XML and not by `nome_arquivo`.
            report::Report r = RelatorioDanfe({d}, OpcoesDanfeDe(cfg.danfe, cfg.logomarca));
            const QString arquivo = QDir(pasta).filePath(d.chave + S("-nfe.pdf"));
            report::writePdf(r, arquivo);
            escritos << arquivo;
        }
        Alerta(S("PDF Gerado Com Sucesso!"), S("Sucesso!"));
        return escritos;
    });
}

QStringList ExportaXmls(db::Connection& c, const QList<NotaNFe>& notas, const QString& pathNFe,
                        const QString& pasta) {
    return ComMensagemFinal([&] {
        // Every document is read before anything is written: a missing one exports nothing.
        QList<std::pair<QString, QByteArray>> arquivos;
        for (const NotaNFe& n : notas) {
            const std::optional<QByteArray> x = XmlTransmitido(c, n, pathNFe);
            if (!x)
                throw Failure(MensagemSelecioneNota());
            // The name is checked in this first loop as well, so a refused one also stops the
            // export before the first file.
            arquivos.append({QDir(pasta).filePath(NomeArquivoSeguro(c, n)), *x});
        }
        QStringList escritos;
        for (const auto& [arquivo, xml] : arquivos) {
            // QSaveFile writes to a temporary file and replaces the target only at commit, so a
            // failed write leaves an existing file of that name as it was. A short write counts as
            // a failure.
            QSaveFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
                throw Failure(S("Não foi possível gravar o arquivo ") + arquivo, f.errorString());
            escritos << arquivo;
        }
        Alerta(S("XML Gerado Com Sucesso!"), S("Sucesso!"));
        return escritos;
    });
}

} // namespace tulvar::nfe
