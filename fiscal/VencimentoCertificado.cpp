/*
 * Decides whether a digital certificate is close to or past its end and shows the resulting text
 * on the main window. The date rule is a pure function of the expiry and a given day; the caller
 * looks the certificate up by serial and supplies the computer's date.
 */
#include "fiscal/VencimentoCertificado.h"

#include "platform/core/Clock.h"
#include "shell/uFrmMenu.h"

#include <QLabel>

using namespace tulvar;

QString AvisoVencimentoCertificado(const QDateTime& validade, const QDate& hoje) {
    const QDateTime meiaNoite(hoje, QTime(0, 0));
    // Whole days count from midnight: on 20/06 an expiry of 19/06 23:00 is past, while one of
    // 20/06 08:00 still reads "Expira".
    if (!validade.isValid() || validade < meiaNoite.addDays(-100))
        return {};
    const QString data = validade.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString renovar = QStringLiteral("\nFavor Providenciar a renovação do mesmo!");
    if (validade < meiaNoite)
        return QStringLiteral("Seu Certificado Digital Expirou dia ") + data + renovar;
    // 360 hours are 15 days: an expiry of 16/06 10:00 gives 01/06 10:00, so the first midnight
    // that warns is 02/06.
    if (meiaNoite >= validade.addSecs(-360 * 3600))
        return QStringLiteral("Seu Certificado Digital Expira dia ") + data + renovar;
    return {};
}

void VerificaVencimentoCertificado(TFrmMenu& menu, const QString& pastaCertificados) {
    if (menu.ParametrosNFE.isNull(QStringLiteral("certificado_numserie")))
        return;
    QDateTime validade;
    try {
        const TParametros& p = menu.ParametrosNFE;
        const fiscal::RepositorioCertificados loja(pastaCertificados,
                                                   p.text(QStringLiteral("certificado_caminho")));
        validade = loja.porSerie(p.text(QStringLiteral("certificado_numserie")),
                                 fiscal::SenhaCertificado(p.text(QStringLiteral("certificado_senha"))))
                       .validoAte();
    } catch (const std::exception&) {
        // No such certificate or a wrong password: no date, so no warning, and nothing said.
    }
    const QString aviso = AvisoVencimentoCertificado(validade, Clock::realNow().date());
    if (aviso.isEmpty())
        return;
    QLabel* l = menu.lblmensagens();
    l->setText(aviso);
    l->adjustSize();
    l->show();
}
