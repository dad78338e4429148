/*
 * Reads the installation's fiscal settings into one struct, checks a partner's code and password
 * against it, and makes the password line that the file stores. LeInstalacaoFiscal comes first,
 * and its result is handed to ParceiroConfere and CreditoSoftwareHouse. ExecutaSenhaParceiro does
 * not need the file: it works from the arguments and the standard input. Nothing is cached here,
 * so a changed file is seen only when it is read again.
 */
#include "shell/InstalacaoFiscal.h"

#include "platform/core/Failure.h"
#include "platform/core/IniFile.h"
#include "platform/users/Senha.h"

#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using tulvar::Failure;
using tulvar::IniFile;

namespace {

const QString kArquivo = QStringLiteral("Fiscal.ini");

// An empty text passes, so the caller must test the length too. Only the characters 0 to 9 count,
// not the digits of other scripts.
bool SoDigitos(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// `chave` comes with its article and `regra` is a clause of its own, because both are set into one
// sentence.
[[noreturn]] void Invalido(const QString& chave, const QString& regra) {
    throw Failure(QStringLiteral("O arquivo %1 traz %2 inválido: %3.").arg(kArquivo, chave, regra));
}

} // namespace

QString ArquivoInstalacaoFiscal(const QString& pastaPrograma) {
    return QDir(pastaPrograma).filePath(kArquivo);
}

TInstalacaoFiscal LeInstalacaoFiscal(const QString& pastaPrograma) {
    IniFile ini(ArquivoInstalacaoFiscal(pastaPrograma), IniFile::Encoding::Utf8);
    ini.load();
    TInstalacaoFiscal r;
    // Not trimmed here, unlike the name and telephone: a blank that IniFile leaves in counts as a
    // character in the checks below.
    r.CnpjSoftwareHouse = ini.value(QStringLiteral("SoftwareHouse"), QStringLiteral("CNPJ"));
    r.NomeSoftwareHouse = ini.value(QStringLiteral("SoftwareHouse"), QStringLiteral("Nome")).trimmed();
    r.TelefoneSoftwareHouse =
        ini.value(QStringLiteral("SoftwareHouse"), QStringLiteral("Telefone")).trimmed();
    r.CodigoParceiro = ini.value(QStringLiteral("Parceiro"), QStringLiteral("Codigo"));
    r.HashSenhaParceiro = ini.value(QStringLiteral("Parceiro"), QStringLiteral("Senha"));
    r.EnderecoTabelaNcm = ini.value(QStringLiteral("NCM"), QStringLiteral("Endereco"));
    const QString raizes = ini.value(QStringLiteral("NCM"), QStringLiteral("RaizesConfiaveis")).trimmed();
    // A bare "raizes.pem" becomes a path in the program's folder, while an absolute path stays as
    // it is. Empty is kept apart because absoluteFilePath would turn it into the folder itself,
    // and an empty field stands for the system's store.
    if (!raizes.isEmpty())
        r.RaizesTabelaNcm = QDir(pastaPrograma).absoluteFilePath(raizes);
    r.ChaveIbpt = ini.value(QStringLiteral("IBPT"), QStringLiteral("Chave"));
    const auto raizesDe = [&](const QString& secao) {
        const QString f = ini.value(secao, QStringLiteral("RaizesConfiaveis")).trimmed();
        return f.isEmpty() ? QString() : QDir(pastaPrograma).absoluteFilePath(f);
    };
    r.EnderecoPortalNFe = ini.value(QStringLiteral("PortalNFe"), QStringLiteral("Endereco")).trimmed();
    r.TipoConteudoPortalNFe =
        ini.value(QStringLiteral("PortalNFe"), QStringLiteral("TipoConteudo")).trimmed();
    r.RaizesPortalNFe = raizesDe(QStringLiteral("PortalNFe"));
    r.HostConsultaSat = ini.value(QStringLiteral("ConsultaSAT"), QStringLiteral("Host")).trimmed();
    r.EnderecoCfeCancelado =
        ini.value(QStringLiteral("ConsultaSAT"), QStringLiteral("EnderecoCancelado")).trimmed();
    r.RaizesConsultaSat = raizesDe(QStringLiteral("ConsultaSAT"));
    // The checks come after all the reading and skip empty values, which mean "not set". A CNPJ
    // with its punctuation has 18 characters and fails on the length; fourteen characters with a
    // letter among them fail on SoDigitos.
    if (!r.CnpjSoftwareHouse.isEmpty() &&
        (r.CnpjSoftwareHouse.size() != 14 || !SoDigitos(r.CnpjSoftwareHouse)))
        Invalido(QStringLiteral("um CNPJ da software house ([SoftwareHouse] CNPJ)"),
                 QStringLiteral("são catorze dígitos, sem pontuação"));
    if (!r.ChaveIbpt.isEmpty() && r.ChaveIbpt.size() != 6)
        Invalido(QStringLiteral("uma chave da tabela IBPT ([IBPT] Chave)"),
                 QStringLiteral("são seis caracteres"));
    if (!r.HashSenhaParceiro.isEmpty() && !tulvar::users::EhHashSenha(r.HashSenhaParceiro))
        Invalido(QStringLiteral("uma senha de parceiro ([Parceiro] Senha)"),
                 QStringLiteral("guarde a linha que o programa imprime com --senha-parceiro"));
    return r;
}

bool ParceiroConfere(const TInstalacaoFiscal& instalacao, const QString& codigo, const QString& senha) {
    // An empty code must end here, since it would equal an empty `codigo`. The hash is tested
    // again because the struct can be filled by other means than LeInstalacaoFiscal, which also
    // accepts a file without a password.
    if (instalacao.CodigoParceiro.isEmpty() || !tulvar::users::EhHashSenha(instalacao.HashSenhaParceiro))
        return false;
    // Both comparisons run, so that the time taken does not tell which one failed.
    const bool senhaConfere = tulvar::users::ConfereSenha(senha, instalacao.HashSenhaParceiro).confere;
    return senhaConfere && codigo == instalacao.CodigoParceiro;
}

QString LinhaSenhaParceiro(const QString& senha) {
    return QStringLiteral("Senha=") + tulvar::users::HashSenha(senha);
}

// The caller starts the program as usual on nullopt and exits with the number otherwise.
std::optional<int> ExecutaSenhaParceiro(const QStringList& argumentos) {
    if (!argumentos.contains(QStringLiteral("--senha-parceiro")))
        return std::nullopt;
    QTextStream entrada(stdin), saida(stdout);
    // The line comes without its line end but with any blanks, which become part of the password.
    // An empty line and an input already at its end both lead to exit code 1.
    const QString senha = entrada.readLine();
    if (senha.isEmpty()) {
        QTextStream(stderr) << "Digite a senha do parceiro na entrada padrão.\n";
        return 1;
    }
    saida << "[Parceiro]\n" << LinhaSenhaParceiro(senha) << '\n';
    return 0;
}

// Only the filled parts are joined, so the separator never stands at either end.
QString CreditoSoftwareHouse(const TInstalacaoFiscal& instalacao) {
    QStringList partes;
    for (const QString& p : {instalacao.NomeSoftwareHouse, instalacao.TelefoneSoftwareHouse})
        if (!p.isEmpty())
            partes << p;
    return partes.join(QStringLiteral(" - "));
}
