#pragma once

#include "platform/db/Connection.h"
#include "startup/AtualizacaoBD.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

// The splash window: shown while the start-up checks the schema and, when it is behind, the
// upgrade's only progress display. Borderless, on top, never takes focus or clicks; the parts of
// its picture painted in the window colour are see-through.
class TFrmSplash : public QWidget, public tulvar::startup::ProgressoAtualizacao {
    Q_OBJECT
public:
    // Creation looks up the station's own partner logo on `conexao` (FormCreate).
    TFrmSplash(tulvar::db::Connection& conexao, QString estacao, QWidget* parent = nullptr);
    ~TFrmSplash() override;

    QLabel* cxImage1 = nullptr;
    QProgressBar* progresso = nullptr;
    QLabel* lblinf = nullptr;

    // The window colour, also the see-through key of the picture (clMoneyGreen).
    static QColor corTransparente();

    // The installation's partner logo (the first row with one), which replaces the station's.
    void CarregaLogoInstalacao();
    // The file of the picture shown, empty for the built-in one.
    const QString& arquivoImagem() const { return arquivoImagem_; }

    // ProgressoAtualizacao: caption and bar, painted at once.
    void mostraLegenda(const QString& legenda) override;
    void mostraBarra(int minimo, int maximo, int posicao) override;

protected:
    void FormCreate();
    void FormShow();
    void showEvent(QShowEvent* e) override;

private:
    // Loads the picture of a logo row when the file it names exists; true when loaded.
    bool carregaImagemDe(const tulvar::db::Result& r);
    void mostraImagem(const QPixmap& imagem);

    tulvar::db::Connection& conexao_;
    QString estacao_;
    QString arquivoImagem_;
};

// The splash window while it exists.
extern TFrmSplash* FrmSplash;

// The reference-data seeding as its library gives it: the connection, and the splash window's
// caption and bar when there is a window (null otherwise).
using Semeadura = std::function<void(tulvar::db::Connection&, QLabel*, QProgressBar*)>;
// Installs it as step 4 of the upgrade.
void InstalaSemeadura(Semeadura semeia);
