#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "parties/JanelaRelatorio.h"

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QPushButton;

// What the cash report screens share over the parties' report frame: the period "De" (with its
// clear and today buttons) and "Até", the station and shift lists headed by "TODOS", the
// "&Confirmar"/"C&ancelar" row, the period texts of the header, and the run: any failure past the
// period check reaches the guard as "Ocorreu um erro inesperado, Contate o seu programador!" (its
// cause in the details), and the focus returns to "De" after every run.
class TJanelaRelatorioCaixa : public TJanelaRelatorio {
    Q_OBJECT
public:
    TJanelaRelatorioCaixa(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    // Both dates today.
    void periodoHoje();
    virtual void confirmarClick() = 0;

protected:
    // A labelled row below the period.
    void adicionaLinha(const QString& rotulo, QWidget* campo);
    // The buttons under the rows, named as the screen names them, and the key handling.
    void concluiTela(const QString& nomeConfirmar, const QString& nomeCancelar);
    // "TODOS" followed by `itens`; with fewer than two items it keeps "TODOS" only and is disabled.
    QComboBox* listaTodos(const QString& nome, const QStringList& itens);
    // The item chosen as a number; nothing for "TODOS".
    static std::optional<int> escolhido(const QComboBox* lista);
    // `Pcabecalho` "Relatório De ", `Pempresa` and `Pobs` "Período De … Até …", as the movement lists
    // of the sales and receipts and the session cards spell them.
    void parametrosRelatorioDe(tulvar::report::Report& r, const tulvar::cash::Periodo& p) const;
    // The period, then `corpo`; a failure reaches the guard as `erro` (empty: the house's message).
    void executaRelatorio(const std::function<void(const tulvar::cash::Periodo&)>& corpo,
                          const QString& erro = {});

    void showEvent(QShowEvent* e) override;

private:
    QGridLayout* grade_ = nullptr;
    int linhas_ = 0;
};

namespace tulvar::cash {

// "Período De: " + De + three blanks + "Até: " + Até.
QString ObsPeriodo(const Periodo& p);
// "Período De " + De + " Até " + Até.
QString ObsPeriodoCurto(const Periodo& p);
// An amount as the reports' parameters carry it ("#,##0.00").
QString Dinheiro(const Decimal& v);

inline const QString kErroRelatorio =
    QStringLiteral("Ocorreu um erro inesperado, Contate o seu programador!");
inline const QString kNenhumRegistro = QStringLiteral("Nenhum Registro encontrado");

} // namespace tulvar::cash
