/*
 * Swaps the chooser of text print jobs for a scripted one from construction to destruction. Each
 * call is logged first and then served from the front of the answer queue, and problems() reports
 * both surplus calls and leftover answers.
 */
#include "tests/support/EscolhaImpressoraTexto.h"

namespace tulvar::test {

TEscolhaImpressoraTexto::TEscolhaImpressoraTexto(std::initializer_list<std::optional<QString>> respostas)
    : respostas_(respostas) {
    anterior_ = print::setTextPrinterChooser([this](const QStringList& impressoras, const QString& pre,
                                                    const QString& titulo) -> std::optional<QString> {
        chamadas_.append({impressoras, pre, titulo});
        if (respostas_.isEmpty()) {
            problemas_.append(QStringLiteral("diálogo de impressão não esperado: \"%1\"").arg(titulo));
            return std::nullopt;
        }
        return respostas_.takeFirst();
    });
}

TEscolhaImpressoraTexto::~TEscolhaImpressoraTexto() {
    // The installed lambda holds this, so the earlier chooser must return before the members go;
    // nested instances have to end in reverse order.
    print::setTextPrinterChooser(std::move(anterior_));
}

TEscolhaImpressoraTexto& TEscolhaImpressoraTexto::responde(const std::optional<QString>& resposta) {
    respostas_.append(resposta);
    return *this;
}

QStringList TEscolhaImpressoraTexto::problems() const {
    QStringList p = problemas_;
    if (!respostas_.isEmpty())
        p.append(
            QStringLiteral("%1 resposta(s) do diálogo de impressão não usada(s)").arg(respostas_.size()));
    return p;
}

} // namespace tulvar::test
