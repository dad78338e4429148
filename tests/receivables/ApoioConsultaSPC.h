#pragma once

// The credit-bureau query's surroundings for a test: the fake gateway with its own authority,
// the installation's key and data folder in a folder of the test, the station's bureau login
// (the password protected as the settings editor stores it) and the gateway's settings file.

#include "platform/core/Segredo.h"
#include "platform/db/Connection.h"
#include "receivables/GatewaySPC.h"
#include "tests/support/FakeGatewaySPC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tulvar::test {

class ApoioConsultaSPC {
public:
    ApoioConsultaSPC() : certificados_(CertificadosTeste::cria(pasta_.path())), gateway_(certificados_) {
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta_.filePath(QStringLiteral("chave"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(pasta_.filePath(QStringLiteral("dados"))));
    }

    FakeGatewaySPC& gateway() { return gateway_; }
    QString pasta() const { return pasta_.path(); }
    const CertificadosTeste& certificados() const { return certificados_; }

    receivables::ConfigGatewaySPC config() const {
        receivables::ConfigGatewaySPC c;
        c.endereco = gateway_.endereco();
        c.arquivoRaizesConfiaveis = certificados_.ca;
        c.tempoTotalMs = 15000;
        return c;
    }

    // The station's row of parametros_spc with the gateway's login (or the one given).
    void login(db::Connection& c, int estacao = 1,
               const QString& codigo = QLatin1String(FakeGatewaySPC::kCodigo),
               const QString& senha = QString::fromLatin1(FakeGatewaySPC::kSenha)) {
        c.exec(QStringLiteral("delete from parametros_spc where estacao = :e"),
               {{QStringLiteral("e"), estacao}});
        c.exec(QStringLiteral(
                   "insert into parametros_spc (estacao, codigo_acesso, senha_acesso, codigo_consulta, "
                   "exibebotaovenda) values (:e, :c, :s, '757', 'S')"),
               {{QStringLiteral("e"), estacao},
                {QStringLiteral("c"), codigo},
                {QStringLiteral("s"), ProtegeSegredo(senha)}});
    }

    // "ConsultaSPC.ini" in the program's folder, pointing at the gateway.
    void arquivoConfig(const QString& pastaPrograma) const {
        QFile f(QDir(pastaPrograma).filePath(QStringLiteral("ConsultaSPC.ini")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("ConsultaSPC.ini");
        f.write("[ConsultaSPC]\r\nendereco=" + gateway_.endereco().toUtf8() +
                "\r\nraizes_confiaveis=" + certificados_.ca.toUtf8() + "\r\n");
    }

private:
    QTemporaryDir pasta_;
    CertificadosTeste certificados_;
    FakeGatewaySPC gateway_;
};

} // namespace tulvar::test
