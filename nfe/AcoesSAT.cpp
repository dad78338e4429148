/*
 * Activates the station's SAT device and associates the signature with it. Both actions read the
 * configuration from the saved row, have DispositivoIniciado set the device up again, and then
 * send the tax numbers without punctuation.
 */
#include "nfe/AcoesSAT.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/SatSoftware.h"
#include "shell/funcoes_texto.h"

namespace tulvar::nfe {

namespace {

QString SemPontuacao(const QString& cnpj) {
    // "11.222.333/0001-81" becomes "11222333000181".
    return RetirarCaracteres(cnpj, QStringLiteral(".-/"));
}

fiscal::SatSoftware& DispositivoIniciado(TDispositivosEstacao& d, const TParametros& salva, int estacao) {
    // The set-up has to come before sat() is asked, as it is what puts the device in place. A null
    // afterwards means that the station has none, and the caller gets a Failure instead of a null
    // pointer.
    d.AjustarSAT(salva, estacao);
    if (!d.sat())
        throw Failure(QStringLiteral("O SAT não está configurado nesta estação."));
    return *d.sat();
}

} // namespace

fiscal::RespostaSat AtivaSATDaTela(TDispositivosEstacao& dispositivos, const TParametros& salva, int estacao,
                                   const QString& cnpjTela) {
    const fiscal::ConfiguracaoSat cfg = dispositivos.ConfiguracaoSAT(salva, estacao);
    return DispositivoIniciado(dispositivos, salva, estacao)
        .AtivarSAT(cfg.codigoAtivacao, SemPontuacao(cnpjTela));
}

fiscal::RespostaSat AssociaAssinaturaDaTela(TDispositivosEstacao& dispositivos, const TParametros& salva,
                                            int estacao, const QString& cnpjTela,
                                            const QString& assinaturaTela) {
    const fiscal::ConfiguracaoSat cfg = dispositivos.ConfiguracaoSAT(salva, estacao);
    return DispositivoIniciado(dispositivos, salva, estacao)
        .AssociarAssinatura(SemPontuacao(cfg.cnpjSoftwareHouse) + SemPontuacao(cnpjTela),
                            assinaturaTela.trimmed());
}

} // namespace tulvar::nfe
