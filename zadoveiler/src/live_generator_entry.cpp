// The live generator's entry from mod loading, apart from the generator so
// that code using only the generator does not need the translation driver.
#include "zadoveiler/live_generator.h"

namespace VexonZadove {

bool zadoveile_function_live(LiveGenerator& generator, const Context& context, size_t function_index,
                             std::ostream& output_file, StaticFunctionLists static_funcs_out,
                             bool tag_reference_relocs) {
    return zadoveile_function_custom(generator, context, function_index, output_file, static_funcs_out,
                                     tag_reference_relocs);
}

}  // namespace VexonZadove
