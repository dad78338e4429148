#pragma once

#include "catalogue/ArquivosBalanca.h"
#include "catalogue/JanelaCatalogo.h"

class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The two scale-export windows: a progress bar labelled "Progresso", "&Confirmar" and
// "C&ancelar". Confirming checks the folder, reads the scale products, writes the maker's files,
// reports success and closes.
class TJanelaExportaBalanca : public TJanelaCatalogo {
    Q_OBJECT
public:
    TJanelaExportaBalanca(const QString& caption, QString pasta, QWidget* parent,
                          tulvar::db::Connection* conexao);

    // The folder the files go into.
    QString Pasta;

    QProgressBar* Progresso = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void confirmarClick();

protected:
    // Writes the maker's files; throws ErroArquivoBalanca.
    virtual void exporta(const std::vector<ProdutoBalanca>& produtos, const ProgressoBalanca& progresso) = 0;
    // Where a window puts controls of its own, above the progress bar.
    QVBoxLayout* corpo() const { return corpo_; }

private:
    QVBoxLayout* corpo_ = nullptr;
};
