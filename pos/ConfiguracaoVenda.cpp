/*
 * Turns the station's parameters, the fiscal mode and the business type into the settings the sale
 * screen applies. The functions keep no state and touch no widget, so they can be called in any
 * order. Where several settings could apply, the order of the tests decides, and unknown or empty
 * values fall to a default or to no answer.
 */
#include "pos/ConfiguracaoVenda.h"

#include "pos/TotaisVenda.h"

namespace tulvar::pos {

namespace {
bool Sim(const TParametros& p, const char* coluna) {
    return p.text(QLatin1String(coluna)).trimmed() == u"S";
}
} // namespace

// The first active mode wins, in the order ecf, sat, nfce. The selector may be hidden, as for sat
// with `kTipoPosto`, and still carry a first value.
TSeletorDocumento SeletorDocumento(const TModoFiscal& modo, int tipoNegocio) {
    if (modo.ecf)
        return {{QStringLiteral("C"), QStringLiteral("P")}, true, QStringLiteral("C")};
    if (modo.sat)
        return {{QStringLiteral("P"), QStringLiteral("S")}, tipoNegocio != kTipoPosto, QStringLiteral("S")};
    if (modo.nfce)
        return {{QStringLiteral("P"), QStringLiteral("N")}, true, QStringLiteral("N")};
    return {{QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("N")},
            false,
            QStringLiteral("P")};
}

TFocoInicial FocoInicial(const TParametros& pv) {
    const QString vendedor = pv.text(QStringLiteral("iniciar_codigo_vendedor")).trimmed();
    const QString cliente = pv.text(QStringLiteral("iniciar_codigo_cliente")).trimmed();
    // This value stands when both parameters are N or hold anything but S and N.
    TFocoInicial foco = TFocoInicial::CodigoVendedor;
    if (Sim(pv, "foco_documento"))
        foco = TFocoInicial::Documento;
    else if (vendedor == u"S" && cliente == u"N")
        foco = TFocoInicial::CodigoCliente;
    else if (vendedor == u"N" && cliente == u"S")
        foco = TFocoInicial::CodigoVendedor;
    else if (vendedor == u"S" && cliente == u"S")
        foco = TFocoInicial::GradeProdutos;
    // Tested last so that it overrides even `foco_documento`: with that, `incluir_mecanico` and
    // the salesperson parameter all at S, the focus goes to `CodigoMecanico`.
    if (Sim(pv, "incluir_mecanico") && (vendedor == u"S" || cliente == u"S"))
        foco = TFocoInicial::CodigoMecanico;
    return foco;
}

QString FormatoCasas(int casas) {
    switch (casas) {
    case 3:
        return QStringLiteral("#,###0.000");
    case 4:
        return QStringLiteral("#,####0.0000");
    default:
        return QStringLiteral("#,##0.00");
    }
}

// Unlike `CasasPreco`, a configured 2 gives no answer here, so the caller keeps the designed
// format.
std::optional<TCasasDecimais> CasasQuantidade(std::optional<qint64> casas) {
    if (casas == 3 || casas == 4)
        return TCasasDecimais{int(*casas), FormatoCasas(int(*casas))};
    return std::nullopt;
}

std::optional<TCasasDecimais> CasasPreco(std::optional<qint64> casas) {
    if (casas == 2 || casas == 3 || casas == 4)
        return TCasasDecimais{int(*casas), FormatoCasas(int(*casas))};
    return std::nullopt;
}

TLayoutRamo LayoutRamo(int tipoNegocio, const TParametros& pv) {
    TLayoutRamo l;
    if (tipoNegocio == kTipoFarmacia) {
        l.puxadas = false;
        l.farmacia = true;
        l.cpfLargo = true;
    } else if (tipoNegocio == kTipoPosto) {
        l.puxadas = false;
        l.pagtoNoLugarCO = true;
        l.limiteSPC = false;
        l.placaKmComplemento = true;
    } else {
        l.cpfLargo = true;
        // Anything but N shows the field, an empty parameter included, while `FocoInicial` asks
        // for an explicit S before putting the focus there.
        l.mecanico = pv.text(QStringLiteral("incluir_mecanico")).trimmed() != u"N";
        // A flag without a value counts as true and keeps the buttons.
        if (!pv.flag(QStringLiteral("EXIBIR_BOTOES_OR_OS")).value_or(true)) {
            l.puxadas = false;
            l.pagtoNoLugarCO = true;
        }
    }
    return l;
}

} // namespace tulvar::pos
