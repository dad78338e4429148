#pragma once

// The rules of the two public portal screens, apart from their windows: the addresses from the
// installation's settings, what a completed page is (the authority's messages, the form, the
// result), the key and captcha checks, the SAT answer's fragment and the files both screens
// keep in the program's folder in the Windows code page.

#include "shell/InstalacaoFiscal.h"

#include <QByteArray>
#include <QString>

namespace tulvar::fiscal {

// The NF-e portal's full-document page; empty when a setting is missing, with `falta` naming it.
QString EnderecoConsultaNFe(const TInstalacaoFiscal& instalacao, QString* falta = nullptr);
// The SAT public query page on its host; empty when the host is not set, with `falta` naming it.
QString EnderecoConsultaSat(const TInstalacaoFiscal& instalacao, QString* falta = nullptr);
// The path of the captcha pictures on the SAT query's host.
QString CaminhoCaptchaSat();

// The page ids the screens use.
namespace idsNFe {
inline const QString chave = QStringLiteral("ctl00_ContentPlaceHolder1_txtChaveAcessoCompleta");
inline const QString captcha = QStringLiteral("ctl00_ContentPlaceHolder1_txtCaptcha");
inline const QString consultar = QStringLiteral("ctl00_ContentPlaceHolder1_btnConsultar");
inline const QString imagem = QStringLiteral("ctl00_ContentPlaceHolder1_imgCaptcha");
} // namespace idsNFe
namespace idsSat {
inline const QString chave = QStringLiteral("conteudo_txtChaveAcesso");
inline const QString captcha = QStringLiteral("conteudo_txtCaptcha");
inline const QString consultar = QStringLiteral("conteudo_btnConsultar");
} // namespace idsSat

// A completed page read by its text: the authority's message box (empty for none), whether it is
// the result (else the form), and whether the captcha typed is to be cleared.
struct PaginaPortal {
    QString erro;
    bool resultado = false;
    bool limpaCaptcha = false;
};
PaginaPortal AnalisaPaginaNFe(const QString& texto);
PaginaPortal AnalisaPaginaSat(const QString& texto);

// The key as typed in the masked field: trimmed, every "-" removed.
QString ChaveSemSeparadores(const QString& texto);
// The key and captcha checks before anything is sent: the message ("A chave deve conter 44…"),
// empty when both pass, the field it is about and whether that field is cleared.
struct ConferenciaConsulta {
    QString erro;
    bool campoChave = false;
    bool limpa = false;
};
ConferenciaConsulta ConfereChaveCaptcha(const QString& chaveDigitada, const QString& captcha,
                                        int tamanhoCaptcha);

// The PNG of the NF-e captcha element's source: a base64 data address minus its 22-character
// prefix. Throws Failure when it holds no picture.
QByteArray CaptchaPng(const QString& src);

// The SAT answer's part of the page's inner HTML, cut line by line; empty when its first line is
// not there.
QString RecortaRespostaCfe(const QString& htmlInterno);
// Whether the answer's text says the CF-e was cancelled ("cancela" in any case).
bool CfeCancelado(const QString& textoResposta);

// The files of the screens, written and read in Windows 1252. Writing throws Failure.
void GravaTextoAnsi(const QString& arquivo, const QString& texto);
QString LeTextoAnsi(const QString& arquivo, qsizetype limite);

} // namespace tulvar::fiscal
