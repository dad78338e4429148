/*
 * Sets the checkout scale up from an ini file and turns its readings into item quantities.
 * CarregaBalanca runs first, and the flag it returns is handed to PesoParaQuantidade, which does
 * not touch the device without it. The scale object belongs to the caller and carries the settings
 * from one call to the other. A port that fails to open comes back as a warning to show, not as an
 * exception.
 */
#include "pos/BalancaVenda.h"

#include "platform/core/IniFile.h"

#include <QDir>

namespace tulvar::pos {

const char* const kArquivoBalanca = "BalancaCheckout.ini";
const char* const kFalhaBalanca = "Não foi Possivel Carregar a Balança de Checkout";

namespace {
const QString kSecao = QStringLiteral("Balanca");

// A number of the file, or the warning that names the key.
std::optional<int> Numero(const IniFile& ini, const QString& chave, const QString& descricao,
                          std::optional<TAvisoBalanca>& aviso) {
    const QString v = ini.value(kSecao, chave).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n;
    // The first warning is kept: with both Data and Baud unreadable, the operator is told of Data,
    // which is read first. An empty value counts as unreadable too.
    if (!aviso)
        aviso = TAvisoBalanca{QStringLiteral("%1: %2 (%3) não é um número: \"%4\".\r\n"
                                             "A balança de checkout não foi ligada.")
                                  .arg(QString::fromUtf8(kArquivoBalanca), chave, descricao, v),
                              {}};
    return std::nullopt;
}
} // namespace

TCargaBalanca CarregaBalanca(const QString& pastaPrograma, serial::Scale& balanca) {
    TCargaBalanca r;
    IniFile ini(QDir(pastaPrograma).filePath(QString::fromUtf8(kArquivoBalanca)));
    if (!ini.exists()) {
        ini.setValue(kSecao, QStringLiteral("PossuiBalancaCheckout"), QStringLiteral("N"));
        ini.setValue(kSecao, QStringLiteral("Modelo"), QStringLiteral("Toledo"));
        ini.setValue(kSecao, QStringLiteral("Data"), QStringLiteral("8"));
        ini.setValue(kSecao, QStringLiteral("Baud"), QStringLiteral("2400"));
        ini.setValue(kSecao, QStringLiteral("Porta"), QStringLiteral("Com3"));
        ini.save();
        return r;
    }
    ini.load();
    if (ini.value(kSecao, QStringLiteral("PossuiBalancaCheckout")).trimmed() != u"S")
        return r;
    // The scale may still be active from an earlier load, so it is shut down before its settings
    // change.
    balanca.deactivate();
    const QString modelo = ini.value(kSecao, QStringLiteral("Modelo")).trimmed();
    // A name that is neither of the two leaves the model the scale object already had.
    if (modelo == u"Toledo")
        balanca.model = serial::ScaleModel::Toledo;
    else if (modelo == u"Filizola")
        balanca.model = serial::ScaleModel::Filizola;
    const auto data = Numero(ini, QStringLiteral("Data"), QStringLiteral("bits de dados"), r.aviso);
    const auto baud = Numero(ini, QStringLiteral("Baud"), QStringLiteral("velocidade"), r.aviso);
    // A file the screen cannot read leaves the scale off; the sale goes on without it.
    if (!data || !baud)
        return r;
    // Set before the activation, so it stays true when the port fails and later weighings still
    // try the device.
    r.PossuiBalancaoCheckOut = true;
    balanca.settings.dataBits = *data;
    balanca.settings.baud = *baud;
    balanca.settings.port = ini.value(kSecao, QStringLiteral("Porta")).trimmed();
    try {
        balanca.activate();
    } catch (const serial::SerialError& e) {
        r.aviso = TAvisoBalanca{QString::fromUtf8(kFalhaBalanca), e.message()};
    }
    return r;
}

std::optional<Decimal> PesoParaQuantidade(serial::Scale& balanca, bool PossuiBalancaoCheckOut) {
    if (!PossuiBalancaoCheckOut)
        return std::nullopt;
    const auto peso = balanca.readWeight(2000);
    if (!peso)
        return std::nullopt;
    // Rounding comes before the test for zero: a reading of 0.0004 becomes 0.000 and gives
    // nothing, while 0.0006 becomes 0.001 and is used.
    const Decimal q = peso->rounded(3, Rounding::HalfEven);
    if (q <= Decimal())
        return std::nullopt;
    return q;
}

} // namespace tulvar::pos
