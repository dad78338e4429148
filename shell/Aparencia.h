#pragma once

#include "platform/db/Connection.h"
#include "shell/LinhaParametros.h"

#include <QPalette>
#include <QString>
#include <QStringList>

class QLabel;
class QStyle;
class QWidget;
class TParametros;

// The skin names the appearance window offers, in order: "NENHUMA" (the controls' own look) and
// the program's skins.
const QStringList& NomesSkins();
// True for "NENHUMA" in any mix of capitals.
bool SemSkin(const QString& skin);

// The palette of a skin, or nothing for a name that is not one of the program's skins.
std::optional<QPalette> PaletaSkin(const QString& skin);

// Paints the whole program with a skin: the Fusion style with the skin's palette while skins are
// switched on and the name is one of the program's skins; the designed look otherwise.
class TSkinController {
public:
    QString SkinName;
    bool UseSkins = false;
    // Applies the current name and switch to the whole program.
    void Refresh();
    // True while a skin paints the program.
    bool Pintando() const { return pintando_; }

private:
    bool guardado_ = false;
    bool pintando_ = false;
    QString estiloOriginal_;
    QPalette paletaOriginal_;
};

// The program's one skin controller.
TSkinController& SkinController();

// The page-control convention of the windows: with a skin, every tab widget of the window loses
// its designed style so the skin paints it; without one it keeps it. Then the controller refreshes.
void AplicaAparenciaPaginas(QWidget* janela, const QString& skin);
// The same with the station's skin as the main window holds it.
void AplicaAparenciaPaginas(QWidget* janela);

// The appearance row of a station: the main window's data set (`aparencia` of this station)
// opened, with a row created (skin "NENHUMA", not active) when the station has none; then the
// stored choice is applied: with `ativo` "S" the skin paints the program, otherwise none does.
void AplicaAparenciaEstacao(tulvar::db::Connection& conexao, TParametros& aparencia, const QString& estacao);

// The row the appearance window edits: held for the program's run, so that a change left
// pending (Esc) is still there when the window opens again.
TLinhaParametros& LinhaAparencia();

// The wallpaper: the picture of `caminho` when it names a file that loads; false (the wallpaper
// as it was) otherwise.
bool CarregaPlanoFundo(QLabel* planoFundo, const QString& caminho);
