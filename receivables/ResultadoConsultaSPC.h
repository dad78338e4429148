#pragma once

#include "receivables/RespostaSPC.h"

#include <QHash>
#include <QWidget>

class QGroupBox;
class QLabel;
class QStandardItemModel;
class QTableView;

// The result side of the credit-bureau query window: the two syntheses, the two summaries, the
// negative-record totals and the five tables, each in its group, all hidden until an answer is
// shown. Widgets and tables are found by their names (`tabela`, `SintesePF`, `ResumoSCPC`, ...).
class TResultadoConsultaSPC : public QWidget {
    Q_OBJECT
public:
    explicit TResultadoConsultaSPC(QWidget* parent = nullptr);

    // Every group hidden, every table emptied and every label cleared.
    void Limpa();
    void MostraPessoa(const tulvar::receivables::RespostaSPC& r);
    void MostraEmpresa(const tulvar::receivables::RespostaSPC& r);

    QStandardItemModel* tabela = nullptr;          // debts
    QStandardItemModel* tabela2 = nullptr;         // earlier queries
    QStandardItemModel* desabonos = nullptr;       // company negative records
    QStandardItemModel* chequesCCF = nullptr;      // returned cheques
    QStandardItemModel* chequessustados = nullptr; // stopped cheques

    QGroupBox* SintesePF = nullptr;
    QGroupBox* SintesePJ = nullptr;
    QGroupBox* ResumoPF = nullptr;
    QGroupBox* ResumoPJ = nullptr;
    QGroupBox* GrupoDesabonos = nullptr;
    QGroupBox* GrupoSCPC = nullptr;
    QGroupBox* GrupoAnteriores = nullptr;
    QGroupBox* GrupoCCF = nullptr;
    QGroupBox* GrupoSustados = nullptr;

    // A value label by its name ("lblNomePF", "ResumoSCPC", "lblValorDesabonos", ...).
    QLabel* Valor(const QString& nome) const { return valores_.value(nome); }

private:
    QGroupBox* grupo(const QString& nome, const QString& titulo);
    QLabel* valor(QGroupBox* g, const char* nome, const QString& rotulo);
    QTableView* grade(QGroupBox* g, QStandardItemModel*& modelo, const char* nome,
                      const QStringList& colunas);
    void poe(const char* nome, const QString& texto);
    void resumo(const char* nome, const tulvar::receivables::LinhaResumoSPC& linha);
    QList<QGroupBox*> grupos() const;
    // The grids' columns as wide as what they show.
    void ajustaColunas();

    QHash<QString, QLabel*> valores_;
};
