#pragma once

// The receipt printers a cash-voucher test prints on, and the columns of a settings row that a
// test changes over its base ones. Header-only.

#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/PaperFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tulvar::test {

// While it lives: the program's default printer "Padrao" and the code "02" port "02" print into
// files of their own, "Caixa" is the station's other printer, and the receipt printer's port is
// closed with no scripted answers.
class ImpressorasComprovante {
public:
    ImpressorasComprovante() : caixa_(std::make_unique<PaperFile>(QStringLiteral("Caixa"))) {
        print::PrinterRegistry& r = print::PrinterRegistry::instance();
        r.addPrinter({QStringLiteral("Padrao"), print::SinkKind::File, arquivo("padrao.prn")});
        r.addPrinter({QStringLiteral("02"), print::SinkKind::File, arquivo("porta.prn")});
        r.setDefaultPrinter(QStringLiteral("Padrao"));
        print::clearReceiptPrinterScript();
        print::FechaPorta();
    }
    ~ImpressorasComprovante() { print::FechaPorta(); }
    ImpressorasComprovante(const ImpressorasComprovante&) = delete;
    ImpressorasComprovante& operator=(const ImpressorasComprovante&) = delete;

    // What the printer of a code received: "01" the default printer, "02" the port, any other
    // ("03", "04") the other printer.
    QByteArray deCodigo(const QString& codigo) const {
        if (codigo == u"01")
            return le("padrao.prn");
        if (codigo == u"02")
            return le("porta.prn");
        return caixa_->bytes();
    }

private:
    QString arquivo(const char* nome) const { return pasta_.filePath(QLatin1String(nome)); }
    QByteArray le(const char* nome) const {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir pasta_;
    std::unique_ptr<PaperFile> caixa_;
};

// `base` with `outras` over it: a column given again takes its new value, a new one is added.
inline Colunas Sobrepoe(Colunas base, const Colunas& outras) {
    for (const auto& o : outras) {
        bool trocou = false;
        for (auto& x : base)
            if (x.first == o.first) {
                x.second = o.second;
                trocou = true;
            }
        if (!trocou)
            base << o;
    }
    return base;
}

} // namespace tulvar::test
