/*
 * Answers address questions from three CSV tables loaded into hashes by the constructor. A service
 * URL takes two steps, from state and model to authorizer, then from authorizer to URL, unless
 * defineBase has set a base for the state and environment. The keys are fields joined with "|", so
 * loading and lookup must join the same fields in the same order.
 */
#include "platform/fiscal/EnderecosWebService.h"

#include "platform/core/Failure.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>

namespace tulvar::fiscal {

namespace {

// The tables are plain CSV with a header and no quoted field holding a comma in the columns read.
void LeTabela(const QString& nome, const QString& pasta,
              const std::function<void(const QStringList&)>& linha) {
    QString caminho = QStringLiteral(":/fiscal/dados/") + nome;
    // A file in the folder replaces the carried table whole; rows are not merged. Each table is
    // decided separately, and a file that exists but cannot be opened throws instead of falling
    // back.
    if (!pasta.isEmpty() && QFile::exists(QDir(pasta).filePath(nome)))
        caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("A tabela %1 não pôde ser lida.").arg(caminho));
    f.readLine();
    while (!f.atEnd()) {
        const QString l = QString::fromUtf8(f.readLine()).trimmed();
        // Blank lines are skipped. split keeps empty fields, so "a,,b" gives three columns and the
        // positions stay right.
        if (!l.isEmpty())
            linha(l.split(u','));
    }
}

// SP and 55 give "SP|55". A part holding "|" itself could collide with another key.
QString Chave(const QStringList& partes) {
    return partes.join(u'|');
}

} // namespace

QString NomeServico(ServicoNFe s) {
    // The text is also the last part of the keys in urls_, so it must match the table's spelling
    // exactly.
    switch (s) {
    case ServicoNFe::Autorizacao:
        return QStringLiteral("NFeAutorizacao4");
    case ServicoNFe::RetAutorizacao:
        return QStringLiteral("NFeRetAutorizacao4");
    case ServicoNFe::ConsultaProtocolo:
        return QStringLiteral("NFeConsultaProtocolo4");
    case ServicoNFe::StatusServico:
        return QStringLiteral("NFeStatusServico4");
    case ServicoNFe::Inutilizacao:
        return QStringLiteral("NFeInutilizacao4");
    case ServicoNFe::RecepcaoEvento:
        return QStringLiteral("NFeRecepcaoEvento4");
    case ServicoNFe::DistribuicaoDFe:
        return QStringLiteral("NFeDistribuicaoDFe");
    }
    return {};
}

QString OperacaoServico(ServicoNFe s) {
    // These operation names take no part in the address lookup; url() uses NomeServico.
    switch (s) {
    case ServicoNFe::Autorizacao:
        return QStringLiteral("nfeAutorizacaoLote");
    case ServicoNFe::RetAutorizacao:
        return QStringLiteral("nfeRetAutorizacaoLote");
    case ServicoNFe::ConsultaProtocolo:
        return QStringLiteral("nfeConsultaNF");
    case ServicoNFe::StatusServico:
        return QStringLiteral("nfeStatusServicoNF");
    case ServicoNFe::Inutilizacao:
        return QStringLiteral("nfeInutilizacaoNF");
    case ServicoNFe::RecepcaoEvento:
        return QStringLiteral("nfeRecepcaoEvento");
    case ServicoNFe::DistribuicaoDFe:
        return QStringLiteral("nfeDistDFeInteresse");
    }
    return {};
}

EnderecosWebService::EnderecosWebService(const QString& pasta) {
    LeTabela(QStringLiteral("nfe-endpoints.csv"), pasta, [this](const QStringList& c) {
        // A row with too few columns is passed over without an error. When two rows give the same
        // key, the later one wins.
        if (c.size() >= 5)
            urls_.insert(Chave({c[0], c[1], c[2], c[3]}), c[4]);
    });
    LeTabela(QStringLiteral("nfe-uf-authorizer.csv"), pasta, [this](const QStringList& c) {
        // The key skips column 1: state, then model.
        if (c.size() >= 4)
            autorizador_.insert(Chave({c[0], c[2]}), c[3]);
    });
    LeTabela(QStringLiteral("nfce-qrcode-urls.csv"), pasta, [this](const QStringList& c) {
        if (c.size() >= 5) {
            // Both addresses come from one row and share the key of state and environment.
            qr_.insert(Chave({c[0], c[2]}), c[3]);
            chave_.insert(Chave({c[0], c[2]}), c[4]);
        }
    });
}

QString EnderecosWebService::autorizador(const QString& uf, int modelo) const {
    // An unknown pair gives empty text here; url() then finds no row and throws.
    return autorizador_.value(Chave({uf.trimmed().toUpper(), QString::number(modelo)}));
}

QString EnderecosWebService::url(const QString& uf, int modelo, int tpAmb, ServicoNFe servico) const {
    const QString u = uf.trimmed().toUpper();
    const QString base = bases_.value(Chave({u, QString::number(tpAmb)}));
    // A base is used before the tables are consulted, so it works even for a state they do not
    // list.
    if (!base.isEmpty())
        return base + u'/' + NomeServico(servico);
    // The national environment ("AN") answers for itself, for the NF-e only.
    const bool nacional = u == u"AN";
    // For model 65, environment 2 and authorizer "SVRS", the status service is looked up as
    // "65|2|SVRS|NFeStatusServico4". "AN" skips the authorizer table and uses 55 whatever model
    // was passed.
    const QString r = urls_.value(Chave({QString::number(nacional ? 55 : modelo), QString::number(tpAmb),
                                         nacional ? u : autorizador(u, modelo), NomeServico(servico)}));
    if (r.isEmpty())
        throw Failure(QStringLiteral("Não há endereço do serviço %1 para %2 (modelo %3, ambiente %4).")
                          .arg(NomeServico(servico), u)
                          .arg(modelo)
                          .arg(tpAmb));
    return r;
}

QString EnderecosWebService::urlQrCode(const QString& uf, int tpAmb) const {
    // Unlike url(), a missing row gives empty text and no exception, here and in urlChave.
    return qr_.value(Chave({uf.trimmed().toUpper(), QString::number(tpAmb)}));
}

QString EnderecosWebService::urlChave(const QString& uf, int tpAmb) const {
    return chave_.value(Chave({uf.trimmed().toUpper(), QString::number(tpAmb)}));
}

void EnderecosWebService::defineBase(const QString& uf, int tpAmb, const QString& base) {
    // A second call replaces the earlier base, and an empty one sends url() back to the tables.
    bases_.insert(Chave({uf.trimmed().toUpper(), QString::number(tpAmb)}), base);
}

} // namespace tulvar::fiscal
