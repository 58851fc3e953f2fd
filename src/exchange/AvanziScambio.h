#pragma once
// What a killed exchange run leaves where it writes, for the start-up to take away.

class FileINI;

namespace frame {
class Spazzata;
}

namespace exchange {

// The temporaries nobody holds in the export folder and the web folder of the settings (and its
// folders of uploads and their filing folders "Elaborati", "Errati", "Duplicati"), the choices
// being set aside, the warehouse reloads being built.
void RimuoviAvanzi(const FileINI& impostazioni, frame::Spazzata& spazzata);

}  // namespace exchange
