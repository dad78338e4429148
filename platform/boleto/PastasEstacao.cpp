/*
 * Stores the bank folder PastaBancos settles on only when it differs from the path passed in, so
 * an unchanged folder costs no UPDATE, and derives the logo folder from the settled one.
 */
#include "platform/boleto/PastasEstacao.h"

#include "platform/boleto/Boleto.h"
#include "platform/db/Connection.h"

namespace tulvar::boleto {

QString PreparaPastasBoleto(db::Connection& c, int estacao, const QString& pathBancos,
                            const QString& pastaPrograma) {
    const QString pasta = PastaBancos(pathBancos, pastaPrograma);
    if (pasta != pathBancos)
        c.exec(QStringLiteral("UPDATE parametros_boleto SET path_bancos = :pPasta WHERE estacao = :pEst"),
               {{QStringLiteral("pPasta"), pasta}, {QStringLiteral("pEst"), estacao}});
    return PastaLogos(pasta);
}

} // namespace tulvar::boleto
