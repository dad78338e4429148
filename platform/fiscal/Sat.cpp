/*
 * Turns the status enums into the texts of the operational status. The switches have no default,
 * so a compiler can warn when a new enumerator is left out, and a value outside the enum falls
 * through to the empty string.
 */
#include "platform/fiscal/Sat.h"

namespace tulvar::fiscal {

QString StatusLanToStr(StatusLanSat s) {
    switch (s) {
    case StatusLanSat::Conectado:
        return QStringLiteral("CONECTADO");
    case StatusLanSat::NaoConectado:
        return QStringLiteral("NAO_CONECTADO");
    case StatusLanSat::NaoInformado:
        break;
    }
    return {};
}

QString NivelBateriaToStr(NivelBateriaSat n) {
    switch (n) {
    case NivelBateriaSat::Alto:
        return QStringLiteral("ALTO");
    case NivelBateriaSat::Medio:
        return QStringLiteral("MEDIO");
    case NivelBateriaSat::Baixo:
        return QStringLiteral("BAIXO");
    case NivelBateriaSat::NaoInformado:
        break;
    }
    return {};
}

QString EstadoOperacaoToStr(EstadoOperacaoSat e) {
    switch (e) {
    case EstadoOperacaoSat::Desbloqueado:
        return QStringLiteral("DESBLOQUEADO");
    case EstadoOperacaoSat::BloqueadoSefaz:
        return QStringLiteral("BLOQUEADO_SEFAZ");
    case EstadoOperacaoSat::BloqueadoContribuinte:
        // The taxpayer, autonomous and deactivation blocks read BLOQUEIO_, the Sefaz one
        // BLOQUEADO_, so the text cannot be built from the enumerator's name.
        return QStringLiteral("BLOQUEIO_CONTRIBUINTE");
    case EstadoOperacaoSat::BloqueadoAutonomo:
        return QStringLiteral("BLOQUEIO_AUTONOMO");
    case EstadoOperacaoSat::BloqueadoDesativacao:
        return QStringLiteral("BLOQUEIO_DESATIVACAO");
    }
    return {};
}

} // namespace tulvar::fiscal
