/*
 * Prepares the environment and database rows that a mailing test starts from. ProgramaEnvioXml
 * works on the process environment and on Email.ini, while the other functions insert rows through
 * the connection they are given. ParametrosEnvioXml writes the one settings row, and the sale,
 * note and CT-e functions add one document per call with the XML text supplied by the caller.
 * Fixed columns are filled in here; where a function takes `outras`, Junta combines those columns
 * with the fixed ones before the insert.
 */
#pragma once

// The rows of the fiscal XML mailing: the station's settings with its XML folders and mail
// account, and the documents whose stored XML texts it packs (NF-e, SAT CF-e and NFC-e sales,
// CT-e). Header-only.

#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "platform/db/Connection.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tulvar::test {

// The program's folder of a mailing test: station 1, its environment and key files there, and the
// installation's mail settings letting the fake server's plain login through.
inline void ProgramaEnvioXml(const QString& pasta) {
    // These variables belong to the whole process and stay set after the call, so a later test in
    // the same executable still sees this folder until it calls the function with its own.
    // encodeName gives the path as the bytes the file system uses.
    qputenv("TULVAR_ENV_FILE", QFile::encodeName(QDir(pasta).filePath(QStringLiteral("environment"))));
    qputenv("TULVAR_KEY_FILE", QFile::encodeName(QDir(pasta).filePath(QStringLiteral("chave"))));
    // Has to agree with the `estacao` 1 of the row that ParametrosEnvioXml writes.
    qputenv("ESTACAO", "1");
    IniFile ini(QDir(pasta).filePath(QStringLiteral("Email.ini")));
    ini.setValue(QStringLiteral("Email"), QStringLiteral("permite_login_sem_criptografia"),
                 QStringLiteral("S"));
    ini.save();
}

// Station 1, store 1: the folders (empty: not set), the account on 127.0.0.1:`porta` (0: none),
// the subject and body, the accountant and the columns of `outras`.
inline void ParametrosEnvioXml(db::Connection& c, const QString& pathNFe, const QString& satLog,
                               const QString& nfceLogs, int porta, const QVariantMap& outras = {}) {
    // Clears the rows of every station and store, not just station 1, so the function can be
    // called again with other settings. Any further settings row a test needs must be inserted
    // after this call.
    c.exec(QStringLiteral("delete from parametros_nota"));
    // The subject and body carry blanks at both ends, so a test comparing the mail with the bare
    // text sees whether they were trimmed.
    QVariantMap col{{QStringLiteral("estacao"), 1},
                    {QStringLiteral("loja"), 1},
                    {QStringLiteral("emitente_nomefantasia"), QStringLiteral("Mercado Central")},
                    {QStringLiteral("emitente_razaosocial"), QStringLiteral("MERCADO CENTRAL LTDA")},
                    {QStringLiteral("emitente_cnpj"), QStringLiteral("11222333000181")},
                    {QStringLiteral("geral_pathnfe"), pathNFe},
                    {QStringLiteral("sat_log"), satLog},
                    {QStringLiteral("nfce_logs"), nfceLogs},
                    {QStringLiteral("email_assunto"), QStringLiteral("  Xmls do mês  ")},
                    {QStringLiteral("email_mensagem"), QStringLiteral(" Segue os arquivos. ")},
                    {QStringLiteral("email_permitealterar_assunto"), QStringLiteral("N")},
                    {QStringLiteral("email_permitealterar_mensagem"), QStringLiteral("N")},
                    {QStringLiteral("contador_email"), QStringLiteral("contador@example.com")}};
    if (porta != 0) {
        col.insert(QStringLiteral("email_host"), QStringLiteral("127.0.0.1"));
        col.insert(QStringLiteral("email_port"), porta);
        col.insert(QStringLiteral("email_user"), QStringLiteral("loja@example.com"));
        // The column receives what ProtegeSegredo returns, not the password as typed; a fake
        // server has to expect the typed one.
        col.insert(QStringLiteral("email_pass"), ProtegeSegredo(QStringLiteral("s3gr3do")));
        col.insert(QStringLiteral("email_ssl"), 1);
    }
    InsereLinha(c, QStringLiteral("parametros_nota"), Junta(col, outras));
}

// A sale of a fiscal document `np` ("S" SAT, "N" NFC-e); `cancelado` nothing leaves
// `xml_cancelado` null. Its number.
inline qint64 VendaXmlTeste(db::Connection& c, const QDate& emissao, const QString& np,
                            const QString& lancado, std::optional<qint64> numeroCfe, int estacao,
                            const QString& transmitido, std::optional<QString> cancelado = std::nullopt,
                            const QVariantMap& outras = {}) {
    // The amounts agree with each other, 10.00 less 0.00 giving 10.00; a test that changes one
    // through `outras` should change the others with it. Customer 1 is only named here:
    // ClienteEnvioXml is not called, so a test that needs the register's row adds it.
    QVariantMap col{{QStringLiteral("emissao"), emissao},
                    {QStringLiteral("np"), np},
                    {QStringLiteral("lancado"), lancado},
                    {QStringLiteral("tipo"), QStringLiteral("V")},
                    {QStringLiteral("estacao"), estacao},
                    {QStringLiteral("xml_transmitido"), transmitido},
                    {QStringLiteral("codigo_cliente"), 1},
                    {QStringLiteral("nome_cliente"), QStringLiteral("CONSUMIDOR")},
                    {QStringLiteral("nome_vendedor"), QStringLiteral("ANA")},
                    {QStringLiteral("sub_total"), QStringLiteral("10.00")},
                    {QStringLiteral("desconto"), QStringLiteral("0.00")},
                    {QStringLiteral("total"), QStringLiteral("10.00")}};
    // Without a number the column is left out, not written as 0.
    if (numeroCfe)
        col.insert(QStringLiteral("numero_cfe"), *numeroCfe);
    // Only nullopt omits the column; an empty string that was passed still goes into the insert.
    if (cancelado)
        col.insert(QStringLiteral("xml_cancelado"), *cancelado);
    // The last argument names the column whose value is handed back, here the sale's number, which
    // the caller does not choose.
    return InsereLinha(c, QStringLiteral("vendas1"), Junta(col, outras), QStringLiteral("numero"));
}

// The customer a document names, when the register lacks it.
inline void ClienteEnvioXml(db::Connection& c, const QVariant& codigo) {
    // Looking first lets several documents share a customer without a duplicate row, and leaves
    // alone a customer the test registered under another name. A missing code 7 becomes "CLIENTE
    // 7".
    if (c.exec(QStringLiteral("select 1 from clientes where codigo = :c"),
               {{QStringLiteral("c"), codigo.toLongLong()}})
            .isEmpty())
        InsereLinha(c, QStringLiteral("clientes"),
                    {{QStringLiteral("codigo"), codigo.toLongLong()},
                     {QStringLiteral("nome"), QString(QStringLiteral("CLIENTE ") + codigo.toString())}});
}

// An NF-e of store 1: authorised, or cancelled (`cancela` "S", status "NFe - Cancelada").
inline void NotaXmlTeste(db::Connection& c, qint64 numero, const QDate& emissao, bool cancelada,
                         const QString& nomeArquivo, const QString& transmitido,
                         const QString& cancelado = {}, const QVariantMap& outras = {}) {
    // Runs before the note is inserted, so that the customer it names is already there. The code
    // comes from `outras` when given, else it is the same 1 as in the row below.
    ClienteEnvioXml(c, outras.value(QStringLiteral("codigo_cliente"), 1));
    // `cancelada` sets both `status` and `cancela`, which keeps the two in step. It does not touch
    // the cancellation XML: `arquivo_cancelado` is part of the insert either way, with the text
    // the caller passed. The number is also the caller's, so two notes of one test need different
    // ones.
    InsereLinha(c, QStringLiteral("nota1"),
                Junta({{QStringLiteral("numero"), numero},
                       {QStringLiteral("loja"), 1},
                       {QStringLiteral("emissao"), emissao},
                       {QStringLiteral("natureza"), QStringLiteral("VENDA")},
                       {QStringLiteral("tipo_se"), QStringLiteral("S")},
                       {QStringLiteral("codigo_cliente"), 1},
                       {QStringLiteral("nome_cliente"), QStringLiteral("CONSUMIDOR")},
                       {QStringLiteral("status"), cancelada ? QStringLiteral("NFe - Cancelada")
                                                            : QStringLiteral("Autorizado o uso da NF-e")},
                       {QStringLiteral("cancela"), cancelada ? QStringLiteral("S") : QStringLiteral("N")},
                       {QStringLiteral("nome_arquivo"), nomeArquivo},
                       {QStringLiteral("arquivo_transmitido"), transmitido},
                       {QStringLiteral("arquivo_cancelado"), cancelado}},
                      outras));
}

// A CT-e of status `status`; its number.
inline qint64 CteXmlTeste(db::Connection& c, const QDate& emissao, const QString& status,
                          const QString& transmitido, const QString& cancelado = {}, int destinatario = 1) {
    // The status is stored as given and nothing ties it to `cancelado`, so a caller building a
    // cancelled CT-e passes both. The recipient's code is written without adding that customer to
    // the register.
    return InsereLinha(c, QStringLiteral("cte"),
                       {{QStringLiteral("emissao"), emissao},
                        {QStringLiteral("status"), status},
                        {QStringLiteral("codigo_destinatario"), destinatario},
                        {QStringLiteral("nome_destinatario"), QStringLiteral("TRANSPORTES SUL")},
                        {QStringLiteral("arquivo_transmitido"), transmitido},
                        {QStringLiteral("arquivo_cancelado"), cancelado}},
                       QStringLiteral("numero"));
}

} // namespace tulvar::test
