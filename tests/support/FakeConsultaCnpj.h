#pragma once

#include "tests/support/ServidorHttpsTeste.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace tulvar::test {

// The company-register query service on 127.0.0.1 over HTTPS, speaking the contract of
// platform/net/ConsultaCnpj.h: "/captcha" redirects to the picture and opens a conversation in a
// cookie; "/consulta" answers the company only for that conversation's captcha text, once.
// Knows one company at first (`kCnpj`, "EMPRESA  TESTE   LTDA" with double blanks).
class FakeConsultaCnpj {
public:
    static constexpr const char* kCnpj = "11222333000181";

    explicit FakeConsultaCnpj(const CertificadosTeste& certificados);

    QString endereco() const; // the service's base address
    // The text the last captcha picture shows (what the user reads off it).
    QString captchaAtual() const;
    int captchasServidos() const;
    // The queries received: "cnpj|captcha|cookie".
    QStringList consultas() const;

    void cadastra(const QString& cnpj, const QJsonObject& empresa);
    // The next queries are answered with 200 and this body (empty: the normal answer again).
    void respondeCom(const QByteArray& corpo);

private:
    RespostaHttpTeste responde(const PedidoHttpTeste& p);

    mutable std::mutex mutex_;
    QHash<QString, QString> sessoes_; // cookie → captcha text
    QHash<QString, QJsonObject> empresas_;
    QString captchaAtual_;
    int captchas_ = 0;
    QStringList consultas_;
    QByteArray respostaFixa_;
    std::unique_ptr<ServidorHttpsTeste> servidor_;
};

} // namespace tulvar::test
