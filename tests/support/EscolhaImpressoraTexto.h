#pragma once

#include "platform/print/TextJobDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace tulvar::test {

// Answers the print dialog of text jobs from a script while it lives: each call takes the next
// answer (a printer's name, or nullopt for Cancel). A call beyond the script is recorded as a
// problem and answered Cancel, so the test fails at CONFERE instead of waiting on a dialog.
class TEscolhaImpressoraTexto {
public:
    struct Chamada {
        QStringList impressoras;
        QString preSelecionada;
        QString titulo;
    };

    explicit TEscolhaImpressoraTexto(std::initializer_list<std::optional<QString>> respostas = {});
    ~TEscolhaImpressoraTexto();
    TEscolhaImpressoraTexto(const TEscolhaImpressoraTexto&) = delete;
    TEscolhaImpressoraTexto& operator=(const TEscolhaImpressoraTexto&) = delete;

    // The answer to the next call after those already scripted.
    TEscolhaImpressoraTexto& responde(const std::optional<QString>& resposta);

    const QList<Chamada>& chamadas() const { return chamadas_; }
    // Calls beyond the script and answers never asked for.
    QStringList problems() const;
    bool verify() const { return problems().isEmpty(); }

private:
    QList<std::optional<QString>> respostas_;
    QList<Chamada> chamadas_;
    QStringList problemas_;
    print::TextPrinterChooser anterior_;
};

} // namespace tulvar::test
