#pragma once

#include "payables/ListasFixas.h"
#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// What the fixed revenue and fixed expense lists share: the choice "Selecionar.." ("Todas" when
// shown), which disables the code box and shows "TODAS" while "Todas" is chosen, and the code box
// over the screen's customers or suppliers.
class TJanelaListaFixas : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    TJanelaListaFixas(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    // 0 "Todas", 1 "Ativas", 2 "Desativas".
    QButtonGroup* selecionar = nullptr;

protected:
    // The row under the choice, where the screen's own boxes start.
    static constexpr int kLinhaFixas = kPrimeiraLinha + 1;
    tulvar::payables::SituacaoFixa situacao() const;
    // The code typed, whether or not the box is enabled.
    static std::optional<qint64> codigoDigitado(const TCampoCodigoNome& campo);

    void showEvent(QShowEvent* e) override;

private:
    void selecionarPropertiesEditValueChanged();
};
